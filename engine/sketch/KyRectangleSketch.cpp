/*
 * Keeps a rectangle as two opposite corners in world coordinates. The press sets both corners and
 * moves change the second, so until NormalizeShape runs the corners can be in any order. The hit
 * test allows for that, while element creation and cloning take the corners as they stand.
 */
#include "engine/sketch/KyRectangleSketch.h"

#include <algorithm>
#include <utility>

#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KySymbolSet.h"

KyRectangleSketch::KyRectangleSketch(KyViewTransform* view, KyClipper* clipper) : KyShapeSketch(5, view, clipper) {}

void KyRectangleSketch::BeginShape(double x, double y) { corner1_ = corner2_ = KyPoint2D{x, y}; }
void KyRectangleSketch::UpdateShape(double x, double y) { corner2_ = KyPoint2D{x, y}; }

// Each axis is swapped on its own, which keeps the same rectangle: (8, 2) and (3, 9) become (3, 2)
// and (8, 9).
void KyRectangleSketch::NormalizeShape() {
  if (corner1_.x > corner2_.x) std::swap(corner1_.x, corner2_.x);
  if (corner1_.y > corner2_.y) std::swap(corner1_.y, corner2_.y);
}

void KyRectangleSketch::ResizeByHandle(double dx, double dy) { Resize(nPickedHandle_, dx, dy); }

void KyRectangleSketch::OffsetShape(double dx, double dy) { KyRectanglePart::Move(dx, dy); }

bool KyRectangleSketch::HitTest(double x, double y) {
  // Sorted into locals, so the test also works in the middle of a drag, when the corners may have
  // crossed. Points on the edges count as hits.
  const double x1 = std::min(corner1_.x, corner2_.x), x2 = std::max(corner1_.x, corner2_.x);
  const double y1 = std::min(corner1_.y, corner2_.y), y2 = std::max(corner1_.y, corner2_.y);
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool KyRectangleSketch::PickHandle(double x, double y) {
  int handle = 0;
  if (!pView_ || !HitTestHandle(*pView_, &handle, &ptHandle_, x, y)) return false;
  // Reached only on a hit; a miss leaves the earlier handle number in place.
  nPickedHandle_ = handle;
  return true;
}

void KyRectangleSketch::Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
                             KySymbolSet* handleSymbols) {
  if (!surface || !pView_) return;
  std::int32_t ax, ay, bx, by;
  pView_->WorldToScreen(corner1_.x, corner1_.y, &ax, &ay);
  pView_->WorldToScreen(corner2_.x, corner2_.y, &bx, &by);
  if (shapeSymbols) shapeSymbols->Apply(surface);
  surface->FillAndFrameRect(ax, ay, bx, by);
  // Handles show only for an edited element and only while no button is held.
  if (!pEditTarget_ || bDragging_) return;
  if (handleSymbols) handleSymbols->Apply(surface);
  // Top left (x1, y2), then clockwise; middles by halving the sums, truncated.
  const std::int32_t mx = (ax + bx) / 2, my = (ay + by) / 2;
  // The world y of corner 2 gives the top edge, so the order assumes normalized corners. With ax
  // 10 and bx 21 the middle is 31 / 2 = 15.
  const POINT handles[] = {{ax, by}, {mx, by}, {bx, by}, {bx, my}, {bx, ay}, {mx, ay}, {ax, ay}, {ax, my}};
  DrawHandles(surface, pAbort, handles, 8);
}

KyGraphicElement* KyRectangleSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyRectangleGraphicElement(fid, corner1_, corner2_);
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

KySketch* KyRectangleSketch::Clone() const {
  auto* copy = new KyRectangleSketch(pView_, pClipper_);
  copy->SetCorner1(corner1_);
  copy->SetCorner2(corner2_);
  copy->SetListener(nullptr);
  return copy;
}

void KyRectangleSketch::RestoreFromTarget() {
  // A target of another type leaves the corners as they are.
  if (const auto* element = dynamic_cast<const KyRectangleGraphicElement*>(pEditTarget_)) {
    corner1_ = element->GetCorner1();
    corner2_ = element->GetCorner2();
  }
}
