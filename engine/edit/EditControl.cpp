/*
 * Turns mouse and key input on one target layer into selections, sketches and undoable commands,
 * and draws the sketch, the selection marks and the snap cross. Mouse positions go through Snap,
 * then to the open sketch, else to a drag of several selected rows, else to selection by point or
 * box. Applied commands go into pHistory_, and csLock_ covers the sketch, selection and snap state
 * that Draw reads. Messages that wait for their handler are sent outside the lock; a handler may
 * change the target, so several methods test it again afterwards.
 */
#include "engine/edit/EditControl.h"

#include <algorithm>

#include "core/data/KyMapAccess.h"
#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/geometry/KyHitTest.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyObjectSet.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/KyAddAttributeRowCommand.h"
#include "engine/edit/KyAddFeatureCommand.h"
#include "engine/edit/KyCompositeCommand.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/edit/KyEditSelection.h"
#include "engine/edit/KyEditTarget.h"
#include "engine/edit/KyModifyAttributeCommand.h"
#include "engine/edit/KyMoveFeatureCommand.h"
#include "engine/edit/KyRemoveAttributeRowCommand.h"
#include "engine/edit/KyRemoveFeatureCommand.h"
#include "engine/edit/KySnapLayerTable.h"
#include "engine/layers/KyLayer.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/render/RendererControl.h"
#include "engine/sketch/KySketch.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "platform/window/WinUser.h"

namespace {

constexpr std::uint16_t kKeyDelete = 46;  // VK_DELETE

// What a selection entry needs, copied out of a record while it is loaded, so that the entry can
// be added later, after a message has gone out.
struct Found {
  std::int32_t fid;
  KyFloatBox extent;
  KyPoint2D anchor;
};

}  // namespace

// The symbol sets, snap table, selection and history exist from here on, so other methods use them
// without null tests; the clipper waits for Init. The listener is registered last, once the
// members it would touch exist.
EditControl::EditControl()
    : pShapeSymbols_(std::make_unique<KySymbolSet>()),
      pSketchSymbols_(std::make_unique<KySymbolSet>()),
      pMarkSymbols_(std::make_unique<KySymbolSet>()),
      pSnapTable_(std::make_unique<KySnapLayerTable>()),
      pSelection_(std::make_unique<KyEditSelection>()),
      pHistory_(std::make_unique<KyEditHistory>()) {
  pShapeSymbols_->GetFillSymbol()->SetColor(0xFFFF00);
  pShapeSymbols_->GetFillSymbol()->SetAlpha(50);
  KyLineSymbol* shapeLine = pShapeSymbols_->GetLineSymbol();
  shapeLine->SetColor(0x3AA7FA);
  shapeLine->SetAlpha(255);
  shapeLine->SetWidth(1);
  shapeLine->SetRoundingEnd(true);
  pSketchSymbols_->GetFillSymbol()->SetColor(0xFFFFFF);
  pSketchSymbols_->GetLineSymbol()->SetColor(0x3AA7FA);
  pSketchSymbols_->GetLineSymbol()->SetAlpha(255);
  pSketchSymbols_->GetLineSymbol()->SetWidth(1);
  SetSketchListener(this);
}

EditControl::~EditControl() {
  // Unregistered before any member is freed: a later callback would reach members already gone.
  ClearSketchListener(this);
  pMarkSymbols_.reset();
  pSnapTable_.reset();
  pHistory_.reset();
  pSelection_.reset();
  pShapeSymbols_.reset();
  pSketchSymbols_.reset();
  pSketch_.reset();
}

// Must run before a sketch is made, since the sketch factories are given pView_ and pClipper_. The
// clipper is made on the first call and kept on later ones; the view is null without a renderer.
void EditControl::Init(HWND hWnd, RendererControl* renderer) {
  hWnd_ = hWnd;
  pRendererControl_ = renderer;
  pView_ = renderer ? renderer->GetView() : nullptr;
  pSnapTable_->SetView(pView_);
  if (!pClipper_) pClipper_ = std::make_unique<KyClipper>();
  // Sketches keep the view they were made with: they belong to this renderer.
  Locked([&] { pSketch_.reset(); });
}

// ------------------------------------------------------------ helpers

void EditControl::Locked(const std::function<void()>& change) {
  // The change must not call Send: SendMessage returns only when the handler has, and a handler on
  // another thread that needs this lock would never finish.
  std::lock_guard<KyCriticalSection> lock(csLock_);
  change();
}

// For changes to data that a draw may be reading. The draw guard is taken first and csLock_ inside
// it; Draw takes csLock_ while a draw is running, so the reverse order could leave the two waiting
// for each other. A true result from RunWithoutDraw is kept in bRedrawAfterGuard_ as a redraw
// still owed, which the caller asks for once it is out of the guard. Without a renderer the change
// runs under the lock alone.
void EditControl::Guarded(const std::function<void()>& change) {
  auto locked = [&] { Locked(change); };
  if (pRendererControl_ && pRendererControl_->RunWithoutDraw(locked)) bRedrawAfterGuard_ = true;
  if (!pRendererControl_) locked();
}

// Returns after the window's handler has run, so the target, selection or sketch may differ on the
// caller's next line. Nothing is sent before Init has given a window.
void EditControl::Send(UINT msg, LPARAM lParam) {
  if (hWnd_) SendMessageA(hWnd_, msg, 0, lParam);
}

// Queues the message and returns at once, which is why SketchChanged can use it while the lock is
// held.
void EditControl::Post(UINT msg, LPARAM lParam) {
  if (hWnd_) PostMessageA(hWnd_, msg, 0, lParam);
}

void EditControl::Redraw() {
  // Cleared first, because the redraw asked for here also settles the one owed by Guarded.
  bRedrawAfterGuard_ = false;
  if (pRendererControl_) pRendererControl_->Redraw();
}

// Runs after the sketch's own MouseUp or Click has returned. SketchChanged is called from inside
// the sketch and only raises the flag, since a reset there would destroy an object whose method is
// still running.
void EditControl::DropFinishedSketch() {
  if (!bSketchFinished_) return;
  bSketchFinished_ = false;
  Locked([&] { pSketch_.reset(); });
}

std::uint32_t EditControl::ContentKind() const {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  // 99 means that there is no object set; it is none of the kinds that have a painter (0, 1, 2 and
  // 10).
  return set ? set->GetContentKind() : 99;
}

// Loads the record just long enough to copy its box and anchor. On false both outputs are left as
// they were; on true the anchor is (0, 0) for a record that is neither a shape row nor a graphic
// element. Call it with draws held off, because loading and unloading touch data that a draw
// reads.
bool EditControl::Describe(KyMapItem* record, KyFloatBox* extent, KyPoint2D* anchor) {
  if (!record || !record->Load()) return false;
  *extent = *record->GetExtent();
  *anchor = KyPoint2D{0, 0};
  if (auto* row = dynamic_cast<KyShapeRow*>(record))
    row->GetAnchorPoint(anchor);
  else if (auto* element = dynamic_cast<KyGraphicElement*>(record))
    element->GetAnchorPoint(anchor);
  record->Unload();
  return true;
}

// The caller owns the result, which is null when the factory makes none. The edit target set here
// is how SketchChanged tells a change to an existing row from a newly drawn one.
KySketch* EditControl::MakeRowSketch(KyMapItem* record) {
  const std::uint32_t kind = ContentKind();
  KySketch* sketch = CreateSketchForRow(static_cast<int>(kind), record, pView_, pClipper_.get());
  if (!sketch) return nullptr;
  sketch->SetEditTarget(record, static_cast<std::int32_t>(kind));
  sketch->SetListener(this);
  return sketch;
}

// Takes over the command: applied, it goes into the history; refused, it is deleted. The caller
// must not touch the pointer after a false result.
bool EditControl::RunCommand(KyEditCommand* command) {
  bool ok = false;
  Guarded([&] { ok = command->Redo(pTargetLayer_); });
  if (ok)
    pHistory_->Push(command);
  else
    delete command;
  return ok;
}

// Moves the position onto a snap point when one is found, and otherwise leaves it alone. The
// result is gathered in locals and then stored under csLock_, because Draw copies the kind and the
// point together. The kind is stored without a hit as well; if the search is skipped, the previous
// mark stays.
void EditControl::Snap(double* x, double* y) {
  if (!pRendererControl_ || pSnapTable_->IsEmpty()) return;
  bool found = false;
  KyPoint2D point{0, 0};
  // The search loads records a redraw may be reading: skipped while one runs.
  if (!pRendererControl_->TryWithoutDraw([&] { found = pSnapTable_->FindSnapPoint(*x, *y, &point); })) return;
  Locked([&] {
    nSnapKind_ = pSnapTable_->GetSnapKind();
    if (found) dSnapX_ = point.x, dSnapY_ = point.y;
  });
  if (found) *x = point.x, *y = point.y;
}

// ------------------------------------------------------------ set-up and state

bool EditControl::SetTargetLayer(KyLayer* layer) {
  if (layer == pTargetLayer_) return true;
  // Selection and boxes need feature records or elements.
  if (layer && !KyEditTarget::IsShapeLayer(layer) && !KyEditTarget::IsGraphicLayer(layer)) return false;
  pTargetLayer_ = layer;
  // Recorded commands are run against whatever layer is the target at that time, and row ids of
  // one layer mean nothing in another.
  pHistory_->Clear();
  Send(WM_KY_EDIT_SELECTION_CHANGING);
  // Read under the lock together with the clearing, so the second message goes out only if rows
  // were really dropped.
  bool had = false;
  Locked([&] {
    had = pSelection_->GetCount() > 0;
    pSelection_->Clear();
    pSketch_.reset();
  });
  if (had) Send(WM_KY_EDIT_SELECTION_CHANGED);
  return true;
}

// Lets go of the layer in the snap table and, if it is the target, of the history, selection and
// sketch built on its rows. No message is sent.
void EditControl::LayerRemoved(const KyLayer* layer) {
  pSnapTable_->ForgetLayer(layer);
  if (layer != pTargetLayer_) return;
  pTargetLayer_ = nullptr;
  pHistory_->Clear();
  CancelSketch();
}

// The layer stays the target, but the history, selection and sketch made from its former records
// are dropped.
void EditControl::LayerDataReplaced(const KyLayer* layer) {
  if (layer != pTargetLayer_) return;
  pHistory_->Clear();
  CancelSketch();
}

void EditControl::CancelSketch() {
  Locked([&] {
    pSelection_->Clear();
    pSketch_.reset();
  });
}

void EditControl::ClearEditHistory() { pHistory_->Clear(); }

bool EditControl::AddSnapLayer(KyLayer* layer) { return pSnapTable_->AddSnapLayer(layer); }
void EditControl::RemoveSnapLayer(KyLayer* layer) { pSnapTable_->RemoveSnapLayer(layer); }
void EditControl::RemoveAllSnapLayers() { pSnapTable_->RemoveAllSnapLayers(); }
bool EditControl::IsSnapLayer(const std::string& name) const { return pSnapTable_->IsSnapLayer(name); }
void EditControl::SetVertexSnapEnable(const std::string& name, bool on) { pSnapTable_->SetVertexSnapEnable(name, on); }
void EditControl::SetEdgeSnapEnable(const std::string& name, bool on) { pSnapTable_->SetEdgeSnapEnable(name, on); }
bool EditControl::IsVertexSnapEnable(const std::string& name) const { return pSnapTable_->IsVertexSnapEnable(name); }
bool EditControl::IsEdgeSnapEnable(const std::string& name) const { return pSnapTable_->IsEdgeSnapEnable(name); }

// ------------------------------------------------------------ editing operations

bool EditControl::AddNewRowByMouse(int shapeType, std::int32_t fid) {
  if (!pTargetLayer_) return false;
  bool had = false;
  Locked([&] {
    had = pSelection_->GetCount() > 0;
    pSketch_.reset();
  });
  Send(WM_KY_EDIT_SELECTION_CHANGING);
  Locked([&] { pSelection_->Clear(); });
  if (had) Send(WM_KY_EDIT_SELECTION_CHANGED);
  if (!pTargetLayer_) return false;  // a handler let the target go
  KySketch* sketch = CreateNewSketch(shapeType, pView_, pClipper_.get());
  if (sketch) sketch->SetListener(this);
  Locked([&] { pSketch_.reset(sketch); });
  // Kept for SketchChanged, which adds the row once the shape is drawn; until then neither the
  // layer nor the history holds anything of it.
  nNewRowFid_ = fid;
  return sketch != nullptr;
}

// Adds a finished geometry as one undo step. A point layer takes only kPoint, and a polyline or
// polygon layer only the element type with its own number: a polygon layer, kind 2, refuses an
// element of type 1. Other kinds are not tested here.
bool EditControl::AddRow(std::int32_t fid, KyGraphicElement* geometry) {
  if (!pTargetLayer_ || !geometry) return false;
  const std::uint32_t kind = ContentKind();
  const std::int32_t type = geometry->GetType();
  if ((kind == kKyContentPoint && type != KyGraphicElement::kPoint) ||
      ((kind == kKyContentPolyline || kind == kKyContentPolygon) && static_cast<std::uint32_t>(type) != kind))
    return false;
  // Only lent to the command: it is freed on return, while the command may live on in the history.
  std::unique_ptr<KySketch> sketch(CreateSketchForRow(kKyContentGraphic, geometry, pView_, pClipper_.get()));
  if (!sketch) return false;
  auto* composite = new KyCompositeCommand();
  // Graphic layers have no attribute rows: only a shape layer's row gets one.
  if (KyEditTarget::IsShapeLayer(pTargetLayer_)) composite->Add(new KyAddAttributeRowCommand(fid));
  composite->Add(new KyAddFeatureCommand(fid, sketch.get()));
  if (!RunCommand(composite)) return false;
  Send(WM_KY_EDIT_ADDED_ROW, fid);
  return true;
}

bool EditControl::RemoveRow(std::int32_t fid) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  if (!set || !set->Find(static_cast<std::uint32_t>(fid))) return false;
  auto* composite = new KyCompositeCommand();
  bool ok = false;
  // The sketch is made inside the guard and before Redo, because it is built from the record that
  // the composite then removes.
  Guarded([&] {
    if (KyEditTarget::IsShapeLayer(pTargetLayer_)) composite->Add(new KyRemoveAttributeRowCommand(fid));
    KySketch* sketch = CreateSketchForRow(static_cast<int>(set->GetContentKind()),
                                          set->Find(static_cast<std::uint32_t>(fid)), pView_, pClipper_.get());
    composite->Add(new KyRemoveFeatureCommand(fid, sketch, true));
    ok = composite->Redo(pTargetLayer_);
  });
  if (!ok) {
    delete composite;
    return false;
  }
  pHistory_->Push(composite);
  Send(WM_KY_EDIT_DELETED_ROWS, fid);
  if (bRedrawAfterGuard_) Redraw();
  return true;
}

bool EditControl::ModifyAttribute(std::int32_t fid, std::int32_t fieldIndex, const std::string& value) {
  if (!KyEditTarget::IsShapeLayer(pTargetLayer_)) return false;
  if (!RunCommand(new KyModifyAttributeCommand(fid, fieldIndex, value))) return false;
  Send(WM_KY_EDIT_MODIFIED_ROWS, fid);
  if (bRedrawAfterGuard_) Redraw();
  return true;
}

// The command at the cursor is the last one applied. Moving the cursor back leaves the command in
// the history, so it can still be asked for its rows afterwards.
void EditControl::Undo() {
  KyEditCommand* command = pHistory_->GetCurrent();
  if (!command) return;
  Guarded([&] { command->Undo(pTargetLayer_); });
  pHistory_->MovePrev();
  SyncSelectionWithCommand(command);
  Redraw();
}

// The command to redo is the one after the cursor, hence the step forward first. With A and B
// applied and B undone, the cursor is on A and the step reaches B. A further Redo steps past the
// end, finds no command, and MoveToLast brings the cursor back to B.
void EditControl::Redo() {
  pHistory_->MoveNext();
  KyEditCommand* command = pHistory_->GetCurrent();
  if (!command) {
    pHistory_->MoveToLast();
    return;
  }
  bool ok = false;
  Guarded([&] { ok = command->Redo(pTargetLayer_); });
  if (!ok) {
    // Not applied: the cursor stays on what the data holds.
    pHistory_->MovePrev();
    if (bRedrawAfterGuard_) Redraw();
    return;
  }
  SyncSelectionWithCommand(command);
  Redraw();
}

// Selects the rows a command touched, in two guarded halves with a message between them. The first
// half empties the selection and sketch and describes the rows that still exist; the second adds
// them. A command on a single row also opens that row's sketch. Rows that are missing, deleted or
// fail to load are left out.
void EditControl::SyncSelectionWithCommand(KyEditCommand* command) {
  std::vector<std::int32_t> ids;
  command->CollectFids(&ids);
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  std::vector<Found> found;
  Guarded([&] {
    pSelection_->Clear();
    pSketch_.reset();
    for (std::int32_t id : ids) {
      KyMapItem* record = set ? set->Find(static_cast<std::uint32_t>(id)) : nullptr;
      Found f{id, {}, {0, 0}};
      if (record && !record->IsDeleted() && Describe(record, &f.extent, &f.anchor)) found.push_back(f);
    }
  });
  if (ids.size() == 1 && found.empty()) return;
  // Remembered because set and found belong to this target and must not be applied to another.
  KyLayer* layer = pTargetLayer_;
  Send(WM_KY_EDIT_SELECTION_CHANGING);
  if (layer != pTargetLayer_) return;  // a handler changed the target
  Guarded([&] {
    for (const Found& f : found) pSelection_->Add(f.fid, &f.extent, &f.anchor);
    if (ids.size() == 1 && set) pSketch_.reset(MakeRowSketch(set->Find(static_cast<std::uint32_t>(ids[0]))));
  });
  if (!found.empty()) Send(WM_KY_EDIT_SELECTION_CHANGED);
}

// ------------------------------------------------------------ mouse and keys

bool EditControl::MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) {
  Snap(&x, &y);
  dDownX_ = x;
  dDownY_ = y;
  // An open sketch gets the press before the selection is looked at.
  if (pSketch_) {
    Locked([&] { bMouseEnabled_ = pSketch_->MouseDown(x, y, ctrl, shift, button, flag); });
    return true;
  }
  // Only a selection of two or more rows is dragged here; a press elsewhere waits for MouseUp to
  // select.
  if (pSelection_->GetCount() > 1 && pSelection_->HitTest(x, y, pView_)) {
    dDragLastX_ = x;
    dDragLastY_ = y;
    bMouseEnabled_ = false;
    bDraggingSelection_ = true;
  } else {
    bMouseEnabled_ = true;
  }
  return true;
}

bool EditControl::MouseMove(double x, double y, bool ctrl, bool shift) {
  Snap(&x, &y);
  if (pSketch_) {
    Locked([&] { pSketch_->MouseMove(x, y, ctrl, shift); });
    // Raised by SketchChanged while the lock is held; the redraw is asked for here, after its
    // release.
    if (bRedrawPending_) {
      bRedrawPending_ = false;
      Redraw();
    }
  } else if (bDraggingSelection_) {
    // Shifts the marks only; the rows stay put until MouseUp. After a press at x 100, moves to 104
    // and 110 shift the marks by 4 and 6, and the release at 110 moves the rows by the full 10.
    Locked([&] { pSelection_->Offset(x - dDragLastX_, y - dDragLastY_); });
    dDragLastX_ = x;
    dDragLastY_ = y;
  }
  return true;
}

// Ends a press in one of three ways: the sketch takes it, a selection drag becomes one move
// command, or rows are selected. A sketch returns false when it has taken the release; otherwise
// the release can go on to the selection below.
bool EditControl::MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) {
  Snap(&x, &y);
  if (pSketch_) {
    bool taken = false;
    Guarded([&] { taken = !pSketch_->MouseUp(x, y, ctrl, shift, button, flag); });
    DropFinishedSketch();
    if (taken) {
      if (bRedrawAfterGuard_) Redraw();
      return true;
    }
  } else if (bDraggingSelection_) {
    bDraggingSelection_ = false;
    // Released where it was pressed, the drag moves nothing: no command is recorded and the
    // selection stays.
    if (x != dDownX_ || y != dDownY_) {
      auto* move = new KyCompositeCommand();
      KyEditSelection::Iterator it;
      pSelection_->First(&it);
      std::int32_t fid = 0;
      while (pSelection_->Next(&it, &fid)) move->Add(new KyMoveFeatureCommand(fid, x - dDownX_, y - dDownY_));
      const bool ok = RunCommand(move);
      // The marks follow the rows as they now are (back where they were when
      // the move was refused).
      KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
      Guarded([&] {
        // Gathered first and added after the walk, so the selection is not changed under its own
        // iterator.
        std::vector<Found> rows;
        KyEditSelection::Iterator at;
        pSelection_->First(&at);
        std::int32_t id = 0;
        while (pSelection_->Next(&at, &id)) {
          Found f{id, {}, {0, 0}};
          if (set && Describe(set->Find(static_cast<std::uint32_t>(id)), &f.extent, &f.anchor)) rows.push_back(f);
        }
        for (const Found& f : rows) pSelection_->Add(f.fid, &f.extent, &f.anchor);
      });
      if (ok) {
        Send(WM_KY_EDIT_MODIFIED_ROWS);
        Redraw();
      } else if (bRedrawAfterGuard_) {
        Redraw();
      }
    }
    return true;
  }
  // Nothing is selected while a new row is being drawn, without a target layer, or for button 0.
  if ((pSketch_ && !pSketch_->HasEditTarget()) || !pTargetLayer_ || button == 0) {
    bSketchKeyEdit_ = false;
    if (bRedrawAfterGuard_) Redraw();
    return true;
  }
  if (x == dDownX_ && y == dDownY_)
    SelectAt(x, y, shift);
  else if (!bSketchKeyEdit_)
    SelectInBox(x, y, shift);
  // Exactly one row selected: its sketch.
  if (pTargetLayer_ && pSelection_->GetCount() == 1) {
    KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
    const std::int32_t fid = pSelection_->GetFirstFid();
    Guarded([&] { pSketch_.reset(set ? MakeRowSketch(set->Find(static_cast<std::uint32_t>(fid))) : nullptr); });
  }
  bSketchKeyEdit_ = false;
  if (bRedrawAfterGuard_) Redraw();
  return true;
}

// Uses the first row the search reports. With shift a selected row is taken out and another is
// added; without shift the row replaces the selection. A miss empties the selection, with shift as
// well.
void EditControl::SelectAt(double x, double y, bool shift) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  bool hit = false;
  Found f{0, {}, {0, 0}};
  bool loaded = false;
  Guarded([&] {
    pSketch_.reset();
    std::vector<std::uint32_t> ids;
    if (set && pTargetLayer_->FindFeaturesAtPoint(x, y, pView_, pClipper_.get(), &ids, true)) {
      hit = true;
      f.fid = static_cast<std::int32_t>(ids.front());
      KyMapItem* record = set->Find(ids.front());
      loaded = Describe(record, &f.extent, &f.anchor);
      if (record) record->Unload();  // the search left the hit loaded
    }
  });
  KyLayer* layer = pTargetLayer_;
  if (hit) {
    if (!loaded) return;  // a row that fails to load changes nothing
    Send(WM_KY_EDIT_SELECTION_CHANGING);
    // The id was found in the former target, so it must not be selected in a new one.
    if (layer != pTargetLayer_) return;
    Locked([&] {
      if (shift && pSelection_->Contains(f.fid)) {
        pSelection_->Remove(f.fid);
      } else {
        if (!shift) pSelection_->Clear();
        pSelection_->Add(f.fid, &f.extent, &f.anchor);
      }
    });
    Send(WM_KY_EDIT_SELECTION_CHANGED);
    return;
  }
  bool had = false;
  Send(WM_KY_EDIT_SELECTION_CHANGING);
  if (layer != pTargetLayer_) return;
  Locked([&] {
    had = pSelection_->GetCount() > 0;
    pSelection_->Clear();
  });
  if (had) Send(WM_KY_EDIT_SELECTION_CHANGED);
}

// Selects by extent, not by exact shape. The corners are sorted, so the drag may go any way: from
// (30, 5) to (10, 20) gives x 10 to 30 and y 5 to 20. With shift the rows found join the selection
// and none is taken out.
void EditControl::SelectInBox(double x, double y, bool shift) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  const KyFloatBox box{static_cast<float>(std::min(x, dDownX_)), static_cast<float>(std::min(y, dDownY_)),
                       static_cast<float>(std::max(x, dDownX_)), static_cast<float>(std::max(y, dDownY_))};
  std::vector<Found> rows;
  Guarded([&] {
    pSketch_.reset();
    if (!set) return;
    KyObjectSet::Iterator it;
    set->First(it);
    while (KyMapItem* record = set->Next(it)) {
      if (!BoxesOverlap(*record->GetExtent(), box)) continue;
      Found f{static_cast<std::int32_t>(record->GetId()), {}, {0, 0}};
      if (Describe(record, &f.extent, &f.anchor)) rows.push_back(f);
    }
  });
  KyLayer* layer = pTargetLayer_;
  Send(WM_KY_EDIT_SELECTION_CHANGING);
  if (layer != pTargetLayer_) return;
  Locked([&] {
    if (!shift) pSelection_->Clear();
    for (const Found& f : rows) pSelection_->Add(f.fid, &f.extent, &f.anchor);
  });
  Send(WM_KY_EDIT_SELECTION_CHANGED);
}

bool EditControl::Click(double x, double y, bool ctrl, bool shift) {
  Snap(&x, &y);
  if (pSketch_) {
    Guarded([&] { pSketch_->Click(x, y, ctrl, shift); });
    DropFinishedSketch();
  }
  // One redraw serves both a change made by the sketch and a redraw owed by the guard.
  if (bRedrawPending_ || bRedrawAfterGuard_) {
    bRedrawPending_ = false;
    Redraw();
  }
  return true;
}

bool EditControl::KeyDown(unsigned int key) {
  KyObjectSet* set = KyEditTarget::ObjectSetOf(pTargetLayer_);
  if (static_cast<std::uint16_t>(key) == kKeyDelete && set) {
    // With one row selected, its sketch must report an idle target before Delete means the row;
    // otherwise the key goes on to the sketch below.
    const bool single = pSketch_ && pSketch_->HasIdleTarget() && pSelection_->GetCount() > 0;
    if (single || pSelection_->GetCount() > 1) {
      // Sent before anything is removed and before bAllowDeleteByKeyboard_ is read, so a handler
      // can still switch the deletion off.
      Send(WM_KY_EDIT_BEFORE_DELETE_ROWS);
      // A handler may have changed the target or the selection meanwhile.
      set = KyEditTarget::ObjectSetOf(pTargetLayer_);
      if (bAllowDeleteByKeyboard_ && set && pSelection_->GetCount() > 0) {
        // All rows go into one composite, so a single undo covers the whole deletion.
        auto* composite = new KyCompositeCommand();
        const bool shape = KyEditTarget::IsShapeLayer(pTargetLayer_);
        bool ok = false;
        Guarded([&] {
          KyEditSelection::Iterator it;
          pSelection_->First(&it);
          std::int32_t fid = 0;
          while (pSelection_->Next(&it, &fid)) {
            KyMapItem* record = set->Find(static_cast<std::uint32_t>(fid));
            KySketch* sketch =
                record ? CreateSketchForRow(static_cast<int>(set->GetContentKind()), record, pView_, pClipper_.get())
                       : nullptr;
            composite->Add(new KyRemoveFeatureCommand(fid, sketch, true));
            if (shape) composite->Add(new KyRemoveAttributeRowCommand(fid));
          }
          ok = composite->Redo(pTargetLayer_);
        });
        if (ok) {
          // Told only once the rows are gone.
          pHistory_->Push(composite);
          Send(WM_KY_EDIT_SELECTION_CHANGING);
          Locked([&] { pSelection_->Clear(); });
          Send(WM_KY_EDIT_DELETED_ROWS);
          Send(WM_KY_EDIT_SELECTION_CHANGED);
          // Emptied again, because the handlers of the messages above may have selected rows or
          // opened a sketch.
          Locked([&] {
            pSelection_->Clear();
            pSketch_.reset();
          });
          Redraw();
        } else {
          delete composite;
          if (bRedrawAfterGuard_) Redraw();
        }
        return true;
      }
    }
  }
  if (pSketch_) {
    bool taken = false;
    // Only Delete can change data; other keys (Ctrl for a ctrl-click) must
    // not cut a running redraw short.
    if (static_cast<std::uint16_t>(key) == kKeyDelete)
      Guarded([&] { taken = !pSketch_->KeyDown(key); });
    else
      Locked([&] { taken = !pSketch_->KeyDown(key); });
    // The flag keeps the next mouse release from being taken as a selection box.
    if (taken) {
      bSketchKeyEdit_ = true;
      Redraw();
    } else if (bRedrawAfterGuard_) {
      Redraw();
    }
  }
  return true;
}

// Commits the sketch's shape. Without an edit target the shape becomes a new row, added as one
// composite, and the sketch is marked finished even if that fails. With one, CommitEdit is given
// the history and the layer, and the row's selection entry then gets its new box and anchor.
bool EditControl::SketchChanged() {
  // Inside a sketch call, under csLock_ and the data guard: nothing is sent.
  if (!pTargetLayer_ || !pSketch_) return false;
  if (!pSketch_->HasEditTarget()) {
    auto* composite = new KyCompositeCommand();
    composite->Add(new KyAddFeatureCommand(nNewRowFid_, pSketch_.get()));
    if (pTargetLayer_->GetAccess() && pTargetLayer_->GetAccess()->GetAccessKind() == kKyAccessVector)
      composite->Add(new KyAddAttributeRowCommand(nNewRowFid_));
    const bool ok = composite->Redo(pTargetLayer_);
    if (ok)
      pHistory_->Push(composite);
    else
      delete composite;
    pSelection_->Clear();
    bSketchFinished_ = true;  // deleted once its own call has returned
    bRedrawPending_ = false;
    if (ok) Post(WM_KY_EDIT_ADDED_ROW, nNewRowFid_);
    return ok;
  }
  if (!pSketch_->CommitEdit(pHistory_.get(), pTargetLayer_)) return false;
  KyMapItem* record = pSketch_->GetEditTarget();
  KyFloatBox extent;
  KyPoint2D anchor{0, 0};
  if (Describe(record, &extent, &anchor)) {
    const auto fid = static_cast<std::int32_t>(record->GetId());
    pSelection_->Add(fid, &extent, &anchor);
    bRedrawPending_ = true;
  }
  Post(WM_KY_EDIT_MODIFIED_ROWS);
  return true;
}

void EditControl::Draw(KyDrawingSurface* surface, const bool* pAbort) {
  if (!surface) return;
  double sx = 0, sy = 0;
  std::int32_t kind = 0;
  {
    // Held while the sketch and marks are drawn; the snap values are copied out, so the cross is
    // drawn after the lock is released.
    std::lock_guard<KyCriticalSection> lock(csLock_);
    if (KyIsAborted(pAbort)) return;
    if (pSketch_) pSketch_->Draw(surface, pAbort, pShapeSymbols_.get(), pSketchSymbols_.get());
    // A single selected row is shown by its sketch, so marks appear from two rows on.
    if (!KyIsAborted(pAbort) && pSelection_->GetCount() > 1) pSelection_->Draw(surface, pView_, pAbort);
    sx = dSnapX_, sy = dSnapY_, kind = nSnapKind_;
  }
  if (KyIsAborted(pAbort) || kind == 0 || !pView_) return;
  std::int32_t x, y;
  pView_->WorldToScreen(sx, sy, &x, &y);
  KyLineSymbol* line = pMarkSymbols_->GetLineSymbol();
  // A white cross 3 wide with arms of 10 goes under the coloured one, 1 wide with arms of 9, so a
  // white rim sets it off from the map.
  line->SetColor(0xFFFFFF);
  line->SetWidth(3);
  pMarkSymbols_->Apply(surface);
  surface->DrawLine(x - 10, y, x + 10, y);
  surface->DrawLine(x, y - 10, x, y + 10);
  line->SetColor(kind == 1 ? 0x0000FF : 0xFF0000);
  line->SetWidth(1);
  pMarkSymbols_->Apply(surface);
  surface->DrawLine(x - 9, y, x + 9, y);
  surface->DrawLine(x, y - 9, x, y + 9);
}
