/*
 * Edits a flat list of points, with one mode for a new sketch and one for an edited row. Without
 * an edit target, moves replace the single point and a click finishes it. With one, a press picks
 * a point or the whole set, moves shift it, and the release applies the last step and reports the
 * operation. CommitEdit builds a command from the press, release and picked point, and on failure
 * reloads the points from the target.
 */
#include "engine/sketch/KyPointSketch.h"

#include <shapefil.h>

#include "core/data/shape/KyShpShapeRow.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/log/KyConsoleLogger.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyObjectSet.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/KyInsertVertexCommand.h"
#include "engine/edit/KyMoveFeatureCommand.h"
#include "engine/edit/KyMoveVertexCommand.h"
#include "engine/edit/KyRemoveVertexCommand.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

constexpr unsigned int kKeyDelete = 46;  // VK_DELETE

// Writes nothing when no logger is set. MouseUp logs its End line only on the paths that return
// true; those that return false have just reported an operation.
void Red(const char* text) {
  if (g_Logger) g_Logger->WriteLine(text, true, false, false);
}

}  // namespace

KyPointSketch::KyPointSketch(KyViewTransform* view, KyClipper* clipper) : KySketch(0, view, clipper) {}

bool KyPointSketch::MouseDown(double x, double y, bool, bool, int button, int) {
  if (button) bDragging_ = true;
  RecordPress(x, y);
  if (!pEditTarget_) return false;
  // The single point is tried before the whole set, so a press close to a point drags that one,
  // and a press a little further out but still on a square drags them all.
  if (bDragging_ && PickHandle(x, y)) {
    // Counting from the point and not from the mouse keeps the slip of the press out of the
    // command: point at x 10, pressed at 12, released at 30, gives an offset of 20.
    SetDownPoint(ptPicked_.x, ptPicked_.y);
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

bool KyPointSketch::MouseMove(double x, double y, bool, bool) {
  TrackMove(x, y);
  if (pEditTarget_) {
    if (bVertexPicked_) {
      // Works on a copy of the list and hands it back through SetPoints. An index past the end
      // changes nothing.
      std::vector<KyPoint2D> points = GetPoints();
      if (nPickedVertex_ < points.size()) {
        points[nPickedVertex_].x += dMoveDX_;
        points[nPickedVertex_].y += dMoveDY_;
        SetPoints(points);
      }
    } else if (bShapePicked_) {
      Move(dMoveDX_, dMoveDY_);
    }
  } else {
    // The single point of a new sketch follows the mouse.
    if (!points_.empty()) points_.pop_back();
    points_.push_back(KyPoint2D{dCurX_, dCurY_});
  }
  return true;
}

bool KyPointSketch::MouseUp(double x, double y, bool ctrl, bool, int button, int) {
  Red("KyPointSketch::MouseUp Start");
  bDragging_ = false;
  RecordRelease(x, y);
  if (pEditTarget_) {
    if (ReleasedAtPress() && button) {
      // No drag: nothing moved. A ctrl-click adds a point to a point
      // element; a point record holds one point only and takes none.
      bVertexPicked_ = bShapePicked_ = false;
      if (ctrl && nTargetKind_ == kKyContentGraphic) {
        ptInserted_ = KyPoint2D{x, y};
        AddPoint(ptInserted_);
        Report(kVertexInserted);
        return false;
      }
      Red("KyPointSketch::MouseUp End");
      return true;
    }
    // The moves so far are already in the points, so only the step from the last tracked position
    // to the release is missing: tracked to x 27, released at 30, adds 3.
    if (bVertexPicked_) {
      // The point ends exactly at the release, as the command moves it.
      std::vector<KyPoint2D> points = GetPoints();
      if (nPickedVertex_ < points.size()) {
        points[nPickedVertex_].x += dUpX_ - dCurX_;
        points[nPickedVertex_].y += dUpY_ - dCurY_;
        SetPoints(points);
      }
      bVertexPicked_ = false;
      Report(kVertexDragged);
      return false;
    }
    if (bShapePicked_) {
      Move(dUpX_ - dCurX_, dUpY_ - dCurY_);
      bShapePicked_ = false;
      Report(kShapeMoved);
      return false;
    }
    Red("KyPointSketch::MouseUp End");
    return true;
  }
  // Only a release at the press position finishes a new point; after a drag the sketch stays open
  // and nothing is reported.
  if (ReleasedAtPress()) {
    // Clicked before the mouse ever moved: the point is where it was clicked.
    if (points_.empty()) points_.push_back(KyPoint2D{x, y});
    nState_ = kFinished;
    Report(kNewFinished);
    return false;
  }
  Red("KyPointSketch::MouseUp End");
  return true;
}

bool KyPointSketch::KeyDown(unsigned int key) {
  // The last remaining point cannot be deleted: with fewer than two points the key is left
  // unhandled.
  if (!pEditTarget_ || !bVertexPicked_ || key != kKeyDelete || GetCount() < 2) return true;
  RemovePoint(static_cast<int>(nPickedVertex_));
  bVertexPicked_ = false;
  Report(kVertexRemoved);
  return false;
}

bool KyPointSketch::CommitEdit(KyEditHistory* history, KyLayer* layer) {
  if (!pEditTarget_) return false;
  const std::uint32_t fid = pEditTarget_->GetId();
  KyEditCommand* command = nullptr;
  switch (nEditOp_) {
    case kVertexDragged:
      // Points have no parts, so the part index of the vertex commands is 0.
      command = new KyMoveVertexCommand(fid, 0, nPickedVertex_, dUpX_ - dDownX_, dUpY_ - dDownY_);
      break;
    case kVertexRemoved:
      // The position at the press is passed, since the sketch may have moved the point before
      // Delete was pressed.
      command = new KyRemoveVertexCommand(fid, 0, nPickedVertex_, ptPicked_.x, ptPicked_.y);
      break;
    case kVertexInserted:
      command = new KyInsertVertexCommand(fid, 0, nPickedVertex_, ptInserted_.x, ptInserted_.y);
      break;
    case kShapeMoved:
      command = new KyMoveFeatureCommand(fid, dUpX_ - dDownX_, dUpY_ - dDownY_);
      break;
    default:
      return false;
  }
  if (RunAndRecord(command, history, layer)) return true;
  // The points go back to what the row holds.
  if (auto* element = dynamic_cast<KyPointGraphicElement*>(pEditTarget_)) {
    SetPoints(element->GetPoints());
  } else if (auto* row = dynamic_cast<KyShapeRow*>(pEditTarget_); row && row->Load()) {
    KyPoint2D p{0, 0};
    row->GetVertex(0, &p);
    SetPoints({p});
    row->Unload();
  }
  return false;
}

bool KyPointSketch::HitTest(double x, double y) {
  // The qualified name is needed: the two-argument HitTest of this class hides the inherited one
  // that takes the view and clipper.
  return pView_ && pClipper_ && KyPointListPart::HitTest(*pView_, *pClipper_, x, y);
}

bool KyPointSketch::PickHandle(double x, double y) {
  int index = 0;
  if (!pView_ || !HitTestVertex(*pView_, &index, &ptPicked_, x, y)) return false;
  nPickedVertex_ = static_cast<std::uint32_t>(index);
  return true;
}

void KyPointSketch::Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
                         KySymbolSet* handleSymbols) {
  if (!surface || !pView_) return;
  if (shapeSymbols) shapeSymbols->Apply(surface);
  for (const KyPoint2D& p : points_) {
    if (KyIsAborted(pAbort)) return;
    std::int32_t sx, sy;
    pView_->WorldToScreen(p.x, p.y, &sx, &sy);
    // A point at pixel (100, 50) gets the square from (94, 44) to (106, 56).
    surface->FillAndFrameRect(sx - 6, sy - 6, sx + 6, sy + 6);
  }
  if (!pEditTarget_ || bDragging_) return;
  if (handleSymbols) handleSymbols->Apply(surface);
  // A second pass puts the small handles above all the large squares and applies each symbol set
  // once instead of once per point.
  for (const KyPoint2D& p : points_) {
    if (KyIsAborted(pAbort)) return;
    std::int32_t sx, sy;
    pView_->WorldToScreen(p.x, p.y, &sx, &sy);
    surface->FillAndFrameRect(sx - 3, sy - 3, sx + 3, sy + 3);
  }
}

KyGraphicElement* KyPointSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyPointGraphicElement(fid);
  element->SetPoints(points_);
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

KyShpShapeRow* KyPointSketch::CreateShpShapeRow(std::uint32_t fid) {
  if (points_.size() != 1) return nullptr;
  // SHPCreateObject expects coordinate arrays; these two locals serve as arrays of length one, and
  // the library copies their values into the new object.
  double x = points_[0].x, y = points_[0].y;
  SHPObject* shape =
      SHPCreateObject(SHPT_POINT, static_cast<int>(fid), 0, nullptr, nullptr, 1, &x, &y, nullptr, nullptr);
  return shape ? new KyShpShapeRow(fid, shape, kKyContentPoint) : nullptr;
}

KySketch* KyPointSketch::Clone() const {
  auto* copy = new KyPointSketch(pView_, pClipper_);
  copy->SetPoints(points_);
  // The copy takes the points but no listener and no edit target, so it behaves as a new sketch.
  copy->SetListener(nullptr);
  return copy;
}
