// The geometry the user draws or reshapes with the mouse while editing: a new
// feature being drawn, or a copy of the one selected row being reshaped. The
// edit controller owns it, passes it every (snapped) press, move, release,
// double click and key, draws it on every present and, when the sketch reports
// an edit operation through its listener, turns it into an undoable command.
//
// Rings are held open, as graphic elements hold them: the closing segment of a
// polygon ring is implied. Shapefile rows hold their rings closed; the sketch
// factory and CreateShpShapeRow convert between the two, and the commands keep
// a record's ring closed whatever vertex they change.
//
// Not thread-safe: the controller calls everything on the window thread, and
// Draw on either thread, always under its lock.
#pragma once

#include <cstdint>

#include "engine/edit/KyKeyHandler.h"
#include "engine/edit/KyMouseTool.h"

class KyClipper;
class KyDrawingSurface;
class KyEditCommand;
class KyEditHistory;
class KyGraphicElement;
class KyLayer;
class KyMapItem;
class KyShpShapeRow;
class KySketchListener;
class KySymbolSet;
class KyViewTransform;

class KySketch : public KyMouseTool, public KyKeyHandler {
 public:
  // Edit-operation codes: what the last completed action did.
  enum EditOp : std::int32_t {
    kVertexDragged = 0,
    kVertexRemoved = 1,
    kVertexInserted = 2,
    kShapeMoved = 3,
    kNewFinished = 4,
    kPartAdded = 5,
    kPartRemoved = 6,
    kNothing = 99,
  };
  // nState_: 0 empty, 1 drawing, 2 finished.
  enum State : std::int32_t { kEmpty = 0, kDrawing = 1, kFinished = 2 };

  ~KySketch() override;

  virtual void Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
                    KySymbolSet* handleSymbols) = 0;
  // A new element of the sketched geometry with copies of symbols' three
  // symbols; the caller owns it.
  virtual KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) = 0;
  // A new shapefile record of the sketched geometry (edited and loaded), or
  // null when the sketch has no shapefile form.
  virtual KyShpShapeRow* CreateShpShapeRow(std::uint32_t fid) = 0;
  // Turns the last edit operation into a command, runs it once on layer and
  // records it in history when that succeeded. False when there is no command
  // for the code or the command failed (nothing is recorded then).
  virtual bool CommitEdit(KyEditHistory* history, KyLayer* layer) = 0;
  // Does the map point lie on or in the sketched shape?
  virtual bool HitTest(double x, double y) = 0;
  // Picks the vertex or handle near the map point.
  virtual bool PickHandle(double x, double y) = 0;
  // A new sketch of the same class, view, clipper and geometry; state,
  // target, picks and edit code start fresh, and it has no listener.
  virtual KySketch* Clone() const = 0;

  bool KeyChar(unsigned int) override { return true; }
  bool KeyUp(unsigned int) override { return true; }

  // The controller marks a sketch of a selected row as editing that record
  // (not owned) of an object set of content kind kind; the sketch is finished.
  void SetEditTarget(KyMapItem* record, std::int32_t kind);
  KyMapItem* GetEditTarget() const { return pEditTarget_; }
  bool HasEditTarget() const { return pEditTarget_ != nullptr; }
  // Edits a row and has nothing picked.
  bool HasIdleTarget() const { return pEditTarget_ && !bVertexPicked_ && !bShapePicked_; }
  std::int32_t GetTargetKind() const { return nTargetKind_; }
  // The press (and the current point) become (x, y); the move distance is
  // zeroed; the button state is kept. A picked vertex then follows the mouse
  // from its own position.
  void SetDownPoint(double x, double y);

  // Who hears of finished edits; a new sketch starts with g_SketchListener.
  void SetListener(KySketchListener* listener) { pListener_ = listener; }
  KySketchListener* GetListener() const { return pListener_; }

  std::int32_t GetEditOp() const { return nEditOp_; }
  std::int32_t GetShapeType() const { return nShapeType_; }
  std::int32_t GetState() const { return nState_; }
  bool IsDragging() const { return bDragging_; }
  bool IsVertexPicked() const { return bVertexPicked_; }
  bool IsShapePicked() const { return bShapePicked_; }
  KyViewTransform* GetView() const { return pView_; }
  KyClipper* GetClipper() const { return pClipper_; }

 protected:
  KySketch(std::int32_t shapeType, KyViewTransform* view, KyClipper* clipper);

  // The press and the release in map units and pixels; a press also sets the
  // current point and zeroes the move distance.
  void RecordPress(double x, double y);
  void RecordRelease(double x, double y);
  // While dragging, the move distance from the current point; then (x, y)
  // becomes the current point.
  void TrackMove(double x, double y);
  // Was the release on the press pixel?
  bool ReleasedAtPress() const { return nUpScreenX_ == nDownScreenX_ && nUpScreenY_ == nDownScreenY_; }
  // Sets the code and tells the listener: its answer (whether the edit was
  // committed), true when there is none.
  bool Report(std::int32_t op);
  // command->Redo (layer) once; pushed to history when it succeeded,
  // deleted otherwise. The result of Redo.
  static bool RunAndRecord(KyEditCommand* command, KyEditHistory* history, KyLayer* layer);

  bool bDragging_ = false;      // the button is held
  bool bVertexPicked_ = false;  // a vertex, point or resize handle was picked at the press
  bool bShapePicked_ = false;   // the whole shape was picked at the press
  std::int32_t nDownScreenX_ = 0, nDownScreenY_ = 0;
  double dDownX_ = 0, dDownY_ = 0;    // the press, map units
  double dCurX_ = 0, dCurY_ = 0;      // the press, then each move
  double dMoveDX_ = 0, dMoveDY_ = 0;  // while dragging: the last move's distance
  std::int32_t nUpScreenX_ = 0, nUpScreenY_ = 0;
  double dUpX_ = 0, dUpY_ = 0;  // the release, map units
  std::int32_t nEditOp_ = kNothing;
  std::int32_t nShapeType_;  // KyShapeTypeEnum: 0 point ... 5 rectangle
  std::int32_t nState_ = kEmpty;
  KyViewTransform* pView_;            // the renderer's view, not owned
  KyClipper* pClipper_;               // scratch buffers, not owned
  KyMapItem* pEditTarget_ = nullptr;  // the record being edited, not owned; null for a new row
  std::int32_t nTargetKind_ = 99;     // content kind of the edited record's set
  KySketchListener* pListener_;       // not owned; may be null
};
