/*
 * Turns presses, moves and releases into a shape and leaves the geometry itself to the virtual
 * methods of the derived sketch. Without an edit target a press begins the shape, moves update it
 * and the release finishes it. With one, the press picks a handle or the whole shape, moves shift
 * it step by step and the release reports the edit. CommitEdit then builds a command from the code
 * Report stored and from the press and release points.
 */
#include "engine/sketch/KyShapeSketch.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyObjectSet.h"
#include "core/util/KyAbortFlag.h"
#include "engine/edit/KyMoveFeatureCommand.h"
#include "engine/edit/KyMoveVertexCommand.h"

bool KyShapeSketch::MouseDown(double x, double y, bool, bool, int button, int) {
  if (button) bDragging_ = true;
  RecordPress(x, y);
  if (pEditTarget_) {
    if (bDragging_ && PickHandle(x, y)) {
      // The drag counts from the handle's own position, not from the press: with the handle at 10
      // and the press at 11, a move to 15 shifts it by 5 and puts it under the mouse.
      SetDownPoint(ptHandle_.x, ptHandle_.y);
      bVertexPicked_ = true;
      return false;
    }
    bVertexPicked_ = false;
    if (bDragging_ && HitTest(x, y)) {
      bShapePicked_ = true;
      return false;
    }
    bShapePicked_ = false;
    return true;
  }
  if (nState_ == kEmpty) {
    BeginShape(x, y);
    nState_ = kDrawing;
    return false;
  }
  return true;
}

bool KyShapeSketch::MouseMove(double x, double y, bool, bool) {
  TrackMove(x, y);
  if (pEditTarget_) {
    if (bVertexPicked_)
      ResizeByHandle(dMoveDX_, dMoveDY_);
    else if (bShapePicked_)
      OffsetShape(dMoveDX_, dMoveDY_);
  } else if (nState_ == kDrawing) {
    UpdateShape(dCurX_, dCurY_);
  }
  return true;
}

bool KyShapeSketch::MouseUp(double x, double y, bool, bool, int, int) {
  bDragging_ = false;
  RecordRelease(x, y);
  if (pEditTarget_) {
    if (ReleasedAtPress()) {
      // A click without a drag moves nothing.
      bVertexPicked_ = bShapePicked_ = false;
      return true;
    }
    if (bVertexPicked_) {
      // The handle ends exactly at the release, as the command drags it.
      ResizeByHandle(dUpX_ - dCurX_, dUpY_ - dCurY_);
      bVertexPicked_ = false;
      // The element orders a rectangle's corners after the drag: so does the
      // sketch, or its handle numbers would mean other corners.
      if (Report(kVertexDragged)) NormalizeShape();
      return false;
    }
    if (bShapePicked_) {
      // Only the stretch since the last move is left: a press at 10, moves to 13 and 17 and a
      // release at 18 shift the shape by 3, 4 and 1, together the 8 that CommitEdit gives the
      // command.
      OffsetShape(dUpX_ - dCurX_, dUpY_ - dCurY_);
      bShapePicked_ = false;
      Report(kShapeMoved);
      return false;
    }
    return true;
  }
  if (nState_ == kDrawing) {
    if (ReleasedAtPress()) {
      nState_ = kEmpty;  // a click without a drag draws nothing
      return true;
    }
    UpdateShape(dUpX_, dUpY_);
    NormalizeShape();
    // Set before the report, so that the listener already finds the shape normalized and finished.
    nState_ = kFinished;
    Report(kNewFinished);
    return false;
  }
  return true;
}

bool KyShapeSketch::CommitEdit(KyEditHistory* history, KyLayer* layer) {
  if (!pEditTarget_ || nTargetKind_ != kKyContentGraphic) return false;
  const std::uint32_t fid = pEditTarget_->GetId();
  KyEditCommand* command = nullptr;
  if (nEditOp_ == kVertexDragged)
    command =
        new KyMoveVertexCommand(fid, 0, static_cast<std::uint32_t>(nPickedHandle_), dUpX_ - dDownX_, dUpY_ - dDownY_);
  else if (nEditOp_ == kShapeMoved)
    command = new KyMoveFeatureCommand(fid, dUpX_ - dDownX_, dUpY_ - dDownY_);
  else
    return false;
  if (RunAndRecord(command, history, layer)) return true;
  // The drag has already changed the sketch, so after a refused command it would no longer match
  // its element.
  RestoreFromTarget();
  return false;
}

void KyShapeSketch::DrawHandles(KyDrawingSurface* surface, const bool* pAbort, const POINT* points, int count) {
  for (int i = 0; i < count; ++i) {
    if (KyIsAborted(pAbort)) return;
    surface->FillAndFrameRect(points[i].x - 3, points[i].y - 3, points[i].x + 3, points[i].y + 3);
  }
}
