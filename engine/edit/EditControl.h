// The control's editing manager: the target layer, the sketch through which
// the user draws a new row or reshapes the selected one, the selection, the
// undo/redo history and the snap layers. In edit mode the control hands it
// every left-button press, move, release and double click and every key, in
// map units; the renderer's present draws its sketch, selection and snap
// cross; it reports to the host through the WM_KY_EDIT_* messages.
//
// Threads and locks (window thread except Draw):
// - csLock_ guards the sketch and the selection, which Draw reads on the
//   rendering thread. The window thread is their only writer.
// - Layer data is changed, and records loaded, only inside the renderer's
//   RunWithoutDraw (a running redraw is stopped first and repeated after);
//   snapping runs only when no redraw runs. Lock order: the renderer's draw
//   lock, then csLock_.
// - No message is sent and no redraw asked for while csLock_ or the draw lock
//   is held: a host handler may call back into the control. SketchChanged,
//   which runs inside a sketch call, posts instead.
// - The hit tests and the sketches use a clipper of the controller's own,
//   never the renderer's, which the drawers use meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "core/types/KyPoint2D.h"
#include "core/util/KyCriticalSection.h"
#include "engine/edit/KyKeyHandler.h"
#include "engine/edit/KyMouseTool.h"
#include "engine/layers/KyLayerWatcher.h"
#include "engine/render/KyEditOverlay.h"
#include "engine/sketch/KySketchListener.h"
#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyEditCommand;
class KyEditHistory;
class KyEditSelection;
class KyGraphicElement;
class KyLayer;
class KyMapItem;
class KySketch;
class KySnapLayerTable;
class KySymbolSet;
class KyViewTransform;
class RendererControl;

class EditControl : public KyMouseTool,
                    public KyKeyHandler,
                    public KySketchListener,
                    public KyEditOverlay,
                    public KyLayerWatcher {
 public:
  // Registers itself as g_SketchListener.
  EditControl();
  // Clears g_SketchListener when it is this controller.
  ~EditControl() override;
  EditControl(const EditControl&) = delete;
  EditControl& operator=(const EditControl&) = delete;

  // The control's window and the renderer (not owned), after the renderer's
  // Init; again for a renderer made anew.
  void Init(HWND hWnd, RendererControl* renderer);

  // The same layer again: true at once. A layer that is neither a shape nor
  // a graphic layer: false, nothing changes. Otherwise the layer is taken,
  // the history cleared, the selection and sketch dropped (with the
  // selection messages).
  bool SetTargetLayer(KyLayer* layer);
  KyLayer* GetTargetLayer() const { return pTargetLayer_; }
  // The layer leaves the layer list: no reference to it is kept.
  void LayerRemoved(const KyLayer* layer) override;
  // The target's records were made anew: history, selection and sketch,
  // which refer to the old ones, are dropped.
  void LayerDataReplaced(const KyLayer* layer) override;
  bool IsSketching() const { return pSketch_ != nullptr; }
  // Drops the selection and the sketch, without messages.
  void CancelSketch();
  bool GetAllowDeleteByKeyboard() const { return bAllowDeleteByKeyboard_; }
  void SetAllowDeleteByKeyboard(bool on) { bAllowDeleteByKeyboard_ = on; }
  // Whether the control draws its rubber band while the button is held.
  bool IsMouseEnabled() const { return bMouseEnabled_; }
  void ClearEditHistory();

  bool AddSnapLayer(KyLayer* layer);
  void RemoveSnapLayer(KyLayer* layer);
  void RemoveAllSnapLayers();
  bool IsSnapLayer(const std::string& name) const;
  void SetVertexSnapEnable(const std::string& name, bool on);
  void SetEdgeSnapEnable(const std::string& name, bool on);
  bool IsVertexSnapEnable(const std::string& name) const;
  bool IsEdgeSnapEnable(const std::string& name) const;

  // Starts a sketch for a new row of the KyShapeTypeEnum kind; false without
  // a target layer or for a kind without a sketch.
  bool AddNewRowByMouse(int shapeType, std::int32_t fid);
  // A row with the element's geometry; false when the kind does not fit the
  // target or the row cannot be added.
  bool AddRow(std::int32_t fid, KyGraphicElement* geometry);
  bool RemoveRow(std::int32_t fid);
  bool ModifyAttribute(std::int32_t fid, std::int32_t fieldIndex, const std::string& value);
  void Undo();
  void Redo();

  bool MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool MouseMove(double x, double y, bool ctrl, bool shift) override;
  bool MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool Click(double x, double y, bool ctrl, bool shift) override;
  bool KeyChar(unsigned int) override { return true; }
  bool KeyUp(unsigned int) override { return true; }
  bool KeyDown(unsigned int key) override;
  bool SketchChanged() override;
  // The sketch, the selection (more than one row) and the snap cross.
  void Draw(KyDrawingSurface* surface, const bool* pAbort) override;

  // For tests and the automation class.
  KyEditHistory* GetHistory() const { return pHistory_.get(); }
  const KyEditSelection* GetSelection() const { return pSelection_.get(); }
  KySketch* GetSketch() const { return pSketch_.get(); }
  KySnapLayerTable* GetSnapTable() const { return pSnapTable_.get(); }

 private:
  // Snaps (x, y) to the nearest snap point unless a redraw runs.
  void Snap(double* x, double* y);
  // change inside the renderer's data guard and under csLock_; a redraw cut
  // short is asked for again once both are released.
  void Guarded(const std::function<void()>& change);
  void Locked(const std::function<void()>& change);
  void Send(UINT msg, LPARAM lParam = 0);
  void Post(UINT msg, LPARAM lParam = 0);
  void Redraw();
  // After a call into the sketch: a finished new sketch goes now.
  void DropFinishedSketch();
  // Runs command once on the target; recorded when it succeeded.
  bool RunCommand(KyEditCommand* command);
  // The record's extent and anchor point (loading and unloading it); false
  // when it does not load.
  static bool Describe(KyMapItem* record, KyFloatBox* extent, KyPoint2D* anchor);
  // A sketch of record editing it, listening to this controller; null when
  // the record has none. Under the data guard.
  KySketch* MakeRowSketch(KyMapItem* record);
  void SelectAt(double x, double y, bool shift);
  void SelectInBox(double x, double y, bool shift);
  void SyncSelectionWithCommand(KyEditCommand* command);
  std::uint32_t ContentKind() const;

  bool bRedrawPending_ = false;  // an edit of a row was committed; the next move or click redraws
  mutable KyCriticalSection csLock_;
  std::unique_ptr<KySymbolSet> pShapeSymbols_;
  std::unique_ptr<KySymbolSet> pSketchSymbols_;
  std::unique_ptr<KySymbolSet> pMarkSymbols_;
  std::unique_ptr<KySketch> pSketch_;
  HWND hWnd_ = nullptr;
  std::int32_t nNewRowFid_ = 0;
  double dDownX_ = 0, dDownY_ = 0;
  double dDragLastX_ = 0, dDragLastY_ = 0;
  bool bDraggingSelection_ = false;
  std::unique_ptr<KySnapLayerTable> pSnapTable_;
  double dSnapX_ = 0, dSnapY_ = 0;  // the last snap point; read by Draw under csLock_
  std::int32_t nSnapKind_ = 0;      // its kind (0 none, 1 vertex, 2 edge), likewise
  bool bMouseEnabled_ = true;
  RendererControl* pRendererControl_ = nullptr;
  KyLayer* pTargetLayer_ = nullptr;
  std::unique_ptr<KyEditSelection> pSelection_;
  std::unique_ptr<KyEditHistory> pHistory_;
  KyViewTransform* pView_ = nullptr;
  std::unique_ptr<KyClipper> pClipper_;  // own scratch for hit tests and the sketch
  bool bAllowDeleteByKeyboard_ = true;
  bool bSketchKeyEdit_ = false;   // the sketch took the last Delete: no box selection on the release
  bool bSketchFinished_ = false;  // SketchChanged finished a new row: the sketch goes after its call
  bool bRedrawAfterGuard_ = false;
};
