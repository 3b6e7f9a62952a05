/*
 * Turns mouse and key input into changes of a list of vertex parts, for both new and edited
 * shapes. A press picks a vertex or the whole shape, moves shift it step by step, and the release
 * applies the last step and reports the operation. CommitEdit then builds the matching command
 * from the picked indices and the press and release points, so those fields must stay unchanged
 * between the report and the commit. If the command fails, the parts are reloaded from the edit
 * target.
 */
#include "engine/sketch/KyPathSketch.h"

#include <climits>
#include <vector>

#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyMapItem.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/KyAddPartCommand.h"
#include "engine/edit/KyInsertVertexCommand.h"
#include "engine/edit/KyMoveFeatureCommand.h"
#include "engine/edit/KyMoveVertexCommand.h"
#include "engine/edit/KyRemovePartCommand.h"
#include "engine/edit/KyRemoveVertexCommand.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

constexpr unsigned int kKeyDelete = 46;  // VK_DELETE
constexpr int kHandleHalf = 3;           // vertex squares: 6 by 6 pixels

// The cast relies on POINT and Gdiplus::Point both being two 32-bit integers, x before y.
const Gdiplus::Point* AsPoints(const POINT* points) { return reinterpret_cast<const Gdiplus::Point*>(points); }

}  // namespace

KyPathSketch::KyPathSketch(std::int32_t shapeType, KyViewTransform* view, KyClipper* clipper, std::uint32_t minVertices)
    : KySketch(shapeType, view, clipper), KyMultiPartList(shapeType == 2), nMinVertices_(minVertices) {}

// The sketch base is built anew from type, view and clipper, so only the parts and the minimum
// carry over; the current and picked indices start at 0 again.
KyPathSketch::KyPathSketch(const KyPathSketch& other)
    : KySketch(other.nShapeType_, other.pView_, other.pClipper_),
      KyMultiPartList(other),
      nMinVertices_(other.nMinVertices_) {
  pListener_ = nullptr;
}

void KyPathSketch::StartPart() {
  AddPart(new Part());
  nCurrentPart_ = static_cast<std::uint32_t>(GetPartCount() - 1);
}

void KyPathSketch::AppendCurrent() {
  // Without a current part the point is dropped.
  if (Part* part = GetPart(static_cast<int>(nCurrentPart_))) part->push_back(KyPoint2D{dCurX_, dCurY_});
}

// For an edited row a vertex takes precedence over the shape below it, because the shape is tested
// only when no handle was hit. While a part is being drawn neither flag is set, so a press on
// existing geometry starts no drag.
bool KyPathSketch::MouseDown(double x, double y, bool, bool, int button, int) {
  if (button) bDragging_ = true;
  RecordPress(x, y);
  if (!pEditTarget_) return false;
  if (bDragging_ && PickHandle(x, y)) {
    // The press is moved onto the vertex itself. A press is rarely exact, and the command's offset
    // is counted from this point to the release: vertex at x 10, pressed at 11, released at 20,
    // gives 10 and not 9.
    SetDownPoint(ptPicked_.x, ptPicked_.y);
    bVertexPicked_ = nState_ != kDrawing;
    return false;
  }
  bVertexPicked_ = false;
  if (bDragging_ && HitTest(x, y)) {
    bShapePicked_ = nState_ != kDrawing;
    return false;
  }
  bShapePicked_ = false;
  return true;
}

bool KyPathSketch::MouseMove(double x, double y, bool, bool) {
  TrackMove(x, y);
  if (nState_ == kDrawing) {
    // The rubber vertex: the part's last vertex follows the mouse.
    if (Part* part = GetPart(static_cast<int>(nCurrentPart_))) {
      // A single vertex is the fixed start of the part and must stay. With one vertex the first
      // move adds the rubber vertex; later moves replace it.
      if (part->size() > 1) part->pop_back();
      part->push_back(KyPoint2D{dCurX_, dCurY_});
    }
  } else if (pEditTarget_) {
    if (bVertexPicked_)
      MoveVertex(static_cast<int>(nPickedPart_), static_cast<int>(nPickedVertex_), dMoveDX_, dMoveDY_);
    else if (bShapePicked_)
      Move(dMoveDX_, dMoveDY_);
  }
  return true;
}

bool KyPathSketch::MouseUp(double x, double y, bool ctrl, bool, int button, int) {
  bDragging_ = false;
  RecordRelease(x, y);
  if (!pEditTarget_) {
    // A click fixes the rubber vertex and starts the next one at the same
    // place; after a finished part it starts another part.
    if (nState_ != kDrawing) StartPart();
    AppendCurrent();
    nState_ = kDrawing;
    return true;
  }
  if (ReleasedAtPress() && button) {
    // No drag happened: a picked vertex stays where it is.
    bVertexPicked_ = false;
    if (ctrl && nState_ == kFinished) {
      int part = 0, index = 0;
      // The vertex goes into the sketch's own parts first; the part, index and position returned
      // here are what CommitEdit hands to the insert command.
      if (InsertVertexOnEdge(*pView_, &part, &index, &ptInserted_, x, y)) {
        nPickedPart_ = static_cast<std::uint32_t>(part);
        nPickedVertex_ = static_cast<std::uint32_t>(index);
        bShapePicked_ = false;
        Report(kVertexInserted);
        return false;
      }
      // Away from every edge: an extra part of the row, drawn like a new sketch.
      StartPart();
      nState_ = kDrawing;
    }
    if (nState_ == kDrawing) {
      // The extra part just started gets its first vertex here; a part already under way gets its
      // next rubber vertex.
      AppendCurrent();
      return false;
    }
    return true;
  }
  // MouseMove has already applied the drag up to the last tracked position, so only the rest is
  // added: last move at x 18, release at 20, adds 2.
  if (bVertexPicked_) {
    // The vertex ends exactly at the release, as the command moves it.
    MoveVertex(static_cast<int>(nPickedPart_), static_cast<int>(nPickedVertex_), dUpX_ - dCurX_, dUpY_ - dCurY_);
    bVertexPicked_ = false;
    Report(kVertexDragged);
    return false;
  }
  if (bShapePicked_ && nState_ != kDrawing) {
    Move(dUpX_ - dCurX_, dUpY_ - dCurY_);
    bShapePicked_ = false;
    Report(kShapeMoved);
    return false;
  }
  if (nState_ == kDrawing) {
    AppendCurrent();
    return false;
  }
  return true;
}

// The size includes the rubber vertex, hence two checks. A polygon part with two fixed vertices
// and the rubber one has size 3 and passes the first, but drops to 2 after the pop and is deleted
// without a report. A part below the minimum at the first check simply stays in drawing.
bool KyPathSketch::Click(double, double, bool, bool) {
  Part* part = GetPart(static_cast<int>(nCurrentPart_));
  if (nState_ != kDrawing || !part || part->size() < nMinVertices_) return true;
  nState_ = kFinished;
  part->pop_back();  // the rubber vertex
  if (part->size() < nMinVertices_) {
    DeletePart(static_cast<int>(nCurrentPart_));
    return true;
  }
  Report(pEditTarget_ ? kPartAdded : kNewFinished);
  return true;
}

// Acts only while a vertex of an edited row is held. Above the minimum the vertex goes; at the
// minimum the whole part goes, provided another part remains. A ring of four loses a vertex, a
// ring of three is removed.
bool KyPathSketch::KeyDown(unsigned int key) {
  if (!pEditTarget_ || !bVertexPicked_ || key != kKeyDelete) return true;
  const Part* part = GetPart(static_cast<int>(nPickedPart_));
  if (!part) return false;
  if (part->size() > nMinVertices_) {
    if (DeleteVertex(static_cast<int>(nPickedPart_), static_cast<int>(nPickedVertex_))) {
      bVertexPicked_ = false;
      Report(kVertexRemoved);
    }
    return false;
  }
  if (GetPartCount() > 1) {
    bVertexPicked_ = false;
    // The command copies the part while it still exists; a failed command
    // rebuilt the parts from the record, which still has it.
    if (Report(kPartRemoved)) DeletePart(static_cast<int>(nPickedPart_));
    return false;
  }
  return false;  // the only part, at its minimum
}

bool KyPathSketch::PickHandle(double x, double y) {
  int part = 0, index = 0;
  // The point returned here is the vertex position before any drag, which the removal branches of
  // CommitEdit need later.
  if (!pView_ || !HitTestVertex(*pView_, &part, &index, &ptPicked_, x, y)) return false;
  nPickedPart_ = static_cast<std::uint32_t>(part);
  nPickedVertex_ = static_cast<std::uint32_t>(index);
  return true;
}

bool KyPathSketch::CommitEdit(KyEditHistory* history, KyLayer* layer) {
  if (!pEditTarget_) return false;
  const std::uint32_t fid = pEditTarget_->GetId();
  KyEditCommand* command = nullptr;
  switch (nEditOp_) {
    case kVertexDragged:
      // The command gets the whole offset from press to release, not the small steps MouseMove
      // applied to the sketch.
      command = new KyMoveVertexCommand(fid, nPickedPart_, nPickedVertex_, dUpX_ - dDownX_, dUpY_ - dDownY_);
      break;
    case kVertexRemoved:
      command = new KyRemoveVertexCommand(fid, nPickedPart_, nPickedVertex_, ptPicked_.x, ptPicked_.y);
      break;
    case kVertexInserted:
      command = new KyInsertVertexCommand(fid, nPickedPart_, nPickedVertex_, ptInserted_.x, ptInserted_.y);
      break;
    case kShapeMoved:
      command = new KyMoveFeatureCommand(fid, dUpX_ - dDownX_, dUpY_ - dDownY_);
      break;
    case kPartAdded:
      command = new KyAddPartCommand(fid, nCurrentPart_, this);
      break;
    case kPartRemoved:
      // The held vertex may have been dragged before Delete was pressed. Putting it back at its
      // press position makes the command copy the part as it was before the drag.
      SetVertex(static_cast<int>(nPickedPart_), static_cast<int>(nPickedVertex_), ptPicked_);
      command = new KyRemovePartCommand(fid, nPickedPart_, this);
      break;
    default:
      // Operations without a command here, such as kNewFinished, return without touching the
      // geometry.
      return false;
  }
  if (RunAndRecord(command, history, layer)) return true;
  RestoreFromTarget();
  return false;
}

void KyPathSketch::RestoreFromTarget() {
  Clear();
  LoadSketchParts(pEditTarget_, nTargetKind_, this);
  // The reloaded list may be shorter than the old one, so no earlier index can be kept.
  nCurrentPart_ = 0;
  nPickedPart_ = nPickedVertex_ = 0;
}

void KyPathSketch::Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
                        KySymbolSet* handleSymbols) {
  if (!surface || !surface->GetGraphics() || !pView_ || !pClipper_) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (shapeSymbols) shapeSymbols->Apply(surface);
  // The clipper's buffer is reused for each part, so a part must be drawn before the next one is
  // converted.
  POINT* points = pClipper_->ptPath_;
  const bool polygon = HasRings();
  for (int p = 0; p < GetPartCount(); ++p) {
    const Part& part = *GetPart(p);
    // One more point than the part for the closing outline.
    if (part.size() + 1 > static_cast<std::size_t>(KyClipper::kBufferPoints)) continue;
    // Vertices on one pixel are one point: a detailed row draws as fast as
    // the pixels it covers.
    int n = 0;
    for (const KyPoint2D& v : part) {
      if (KyIsAborted(pAbort)) return;
      POINT s;
      pView_->WorldToScreen(v.x, v.y, &s.x, &s.y);
      // Compares with the last stored point only: pixels (5,5), (5,5), (6,5) store two points,
      // while a path that later returns to (5,5) stores it again.
      if (n > 0 && s.x == points[n - 1].x && s.y == points[n - 1].y) continue;
      points[n++] = s;
    }
    // Each ring is filled by its own call, so one ring does not cut a hole into another. A polygon
    // that shrinks to two pixels is drawn as a line, and one that shrinks to a single pixel is not
    // drawn.
    if (polygon && n > 2) {
      graphics->FillPolygon(surface->GetFillBrush(), AsPoints(points), n, Gdiplus::FillModeAlternate);
      points[n] = points[0];
      graphics->DrawLines(surface->GetPen(), AsPoints(points), n + 1);
    } else if (n >= 2) {
      graphics->DrawLines(surface->GetPen(), AsPoints(points), n);
    }
  }
  if (!pEditTarget_ || bDragging_) return;
  if (handleSymbols) handleSymbols->Apply(surface);
  // All squares in one path, filled once and outlined once: a row of many
  // vertices has many handles.
  Gdiplus::GraphicsPath handles;
  const int width = pView_->GetScreenWidth(), height = pView_->GetScreenHeight();
  for (int p = 0; p < GetPartCount(); ++p) {
    // A start value no real vertex is expected to have, so the first square of a part is not taken
    // for a repeat.
    std::int32_t lastX = INT32_MIN, lastY = INT32_MIN;
    for (const KyPoint2D& v : *GetPart(p)) {
      if (KyIsAborted(pAbort)) return;
      std::int32_t sx, sy;
      pView_->WorldToScreen(v.x, v.y, &sx, &sy);
      // A square on the square just drawn, or off the window, shows nothing new.
      if ((sx == lastX && sy == lastY) || sx < -kHandleHalf || sy < -kHandleHalf || sx > width + kHandleHalf ||
          sy > height + kHandleHalf)
        continue;
      lastX = sx, lastY = sy;
      handles.AddRectangle(Gdiplus::Rect(sx - kHandleHalf, sy - kHandleHalf, 2 * kHandleHalf, 2 * kHandleHalf));
    }
  }
  if (handles.GetPointCount() == 0) return;
  graphics->FillPath(surface->GetFillBrush(), &handles);
  graphics->DrawPath(surface->GetPen(), &handles);
}
