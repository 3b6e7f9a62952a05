/*
 * Edits and picks a plain list of map points. Both hit tests go through FirstNear and differ only
 * in tolerance and in what they report. Distances are compared in pixels, so the reach on screen
 * stays the same at every zoom.
 */
#include "core/graphic/KyPointListPart.h"

#include "core/geometry/KyHitTest.h"
#include "core/view/KyViewTransform.h"

namespace {

// Index of the first point whose pixel lies within tolerance of (x, y)'s, or -1.
int FirstNear(const std::vector<KyPoint2D>& points, const KyViewTransform& view, double x, double y, int tolerance) {
  std::int32_t qx, qy;
  view.WorldToScreen(x, y, &qx, &qy);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::int32_t px, py;
    view.WorldToScreen(points[i].x, points[i].y, &px, &py);
    if (PointNearPoint(px, py, qx, qy, tolerance)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void KyPointListPart::Move(double dx, double dy) {
  for (KyPoint2D& p : points_) {
    p.x += dx;
    p.y += dy;
  }
}

KyFloatBox KyPointListPart::ComputeBox() const {
  KyFloatBox box = MakeEmptyBox();
  for (const KyPoint2D& p : points_) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    WidenBox(box, KyFloatBox{x, y, x, y});
  }
  return box;
}

const KyPoint2D* KyPointListPart::GetPoint(int i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return &points_[static_cast<std::size_t>(i)];
}

void KyPointListPart::RemovePoint(int i) {
  // Must come first: on an empty list the fallback index would be -1, and erase needs an existing
  // point.
  if (points_.empty()) return;
  // With 3 points, both 9 and -1 become 2.
  if (i < 0 || i >= GetCount()) i = GetCount() - 1;
  points_.erase(points_.begin() + i);
}

void KyPointListPart::InsertPointAfter(int i, const KyPoint2D& p) {
  // With points A, B, C, index 1 gives A, B, p, C and index 2 appends, but 3 or -1 puts p in front
  // of A.
  if (i >= 0 && i < GetCount()) {
    points_.insert(points_.begin() + i + 1, p);
  } else {
    // Also covers the empty list, where front and end are one place.
    points_.insert(points_.begin(), p);
  }
}

bool KyPointListPart::HitTestVertex(const KyViewTransform& view, int* index, KyPoint2D* point, double x,
                                    double y) const {
  const int i = FirstNear(points_, view, x, y, kKyVertexTolerance);
  if (i < 0) return false;
  if (index) *index = i;
  if (point) *point = points_[static_cast<std::size_t>(i)];
  return true;
}

bool KyPointListPart::HitTest(const KyViewTransform& view, KyClipper&, double x, double y) const {
  return FirstNear(points_, view, x, y, kKyPointTolerance) >= 0;
}
