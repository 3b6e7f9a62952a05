/*
 * Keeps the mouse state that sketches share: the press, the current point and the release, with
 * the press and release also in pixels to tell a click from a drag. A finished action goes through
 * Report, which stores its code before asking the listener, and RunAndRecord runs the resulting
 * command.
 */
#include "engine/sketch/KySketch.h"

#include "core/view/KyViewTransform.h"
#include "engine/edit/KyEditCommand.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/sketch/KySketchListener.h"

KySketch::KySketch(std::int32_t shapeType, KyViewTransform* view, KyClipper* clipper)
    : nShapeType_(shapeType), pView_(view), pClipper_(clipper), pListener_(g_SketchListener) {}

KySketch::~KySketch() = default;

void KySketch::SetEditTarget(KyMapItem* record, std::int32_t kind) {
  pEditTarget_ = record;
  nTargetKind_ = kind;
  nState_ = kFinished;
}

void KySketch::SetDownPoint(double x, double y) {
  dDownX_ = dCurX_ = x;
  dDownY_ = dCurY_ = y;
  if (pView_) pView_->WorldToScreen(x, y, &nDownScreenX_, &nDownScreenY_);
  dMoveDX_ = dMoveDY_ = 0;
}

void KySketch::RecordPress(double x, double y) { SetDownPoint(x, y); }

void KySketch::RecordRelease(double x, double y) {
  dUpX_ = x;
  dUpY_ = y;
  if (pView_) pView_->WorldToScreen(x, y, &nUpScreenX_, &nUpScreenY_);
}

// Distances are between successive moves, not from the press: a press at 100 and moves to 104 and
// 110 give 4, then 6. The current point advances even when no button is held.
void KySketch::TrackMove(double x, double y) {
  if (bDragging_) {
    dMoveDX_ = x - dCurX_;
    dMoveDY_ = y - dCurY_;
  }
  dCurX_ = x;
  dCurY_ = y;
}

bool KySketch::Report(std::int32_t op) {
  nEditOp_ = op;
  return pListener_ ? pListener_->SketchChanged() : true;
}

bool KySketch::RunAndRecord(KyEditCommand* command, KyEditHistory* history, KyLayer* layer) {
  if (!command) return false;
  // Without a history the command is deleted before it runs, so no change is made that could not
  // be undone.
  if (!history || !command->Redo(layer)) {
    delete command;
    return false;
  }
  history->Push(command);
  return true;
}
