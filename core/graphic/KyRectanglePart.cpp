/*
 * Moves, resizes and picks a rectangle held as two corners. HitTestHandle reports a handle number
 * that Resize accepts, so the order of its table and the cases of Resize must agree.
 */
#include "core/graphic/KyRectanglePart.h"

#include <cstdint>

#include "core/graphic/KyHandle.h"
#include "core/view/KyViewTransform.h"

void KyRectanglePart::Move(double dx, double dy) {
  corner1_.x += dx;
  corner1_.y += dy;
  corner2_.x += dx;
  corner2_.y += dy;
}

// Handles 0, 6 and 7 move x1, 2 to 4 move x2, 0 to 2 move y2 and 4 to 6 move y1. From (0, 0) and
// (10, 5), handle 0 dragged by (1, 2) gives (1, 0) and (10, 7).
void KyRectanglePart::Resize(int handle, double dx, double dy) {
  double& x1 = corner1_.x;
  double& y1 = corner1_.y;
  double& x2 = corner2_.x;
  double& y2 = corner2_.y;
  switch (handle) {
    case 0:
      x1 += dx;
      y2 += dy;
      break;
    case 1:
      y2 += dy;
      break;
    case 2:
      x2 += dx;
      y2 += dy;
      break;
    case 3:
      x2 += dx;
      break;
    case 4:
      x2 += dx;
      y1 += dy;
      break;
    case 5:
      y1 += dy;
      break;
    case 6:
      x1 += dx;
      y1 += dy;
      break;
    case 7:
      x1 += dx;
      break;
    default:
      break;
  }
}

bool KyRectanglePart::HitTestHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x,
                                    double y) const {
  const std::int64_t sx1 = view.WorldToScreenX(corner1_.x);
  const std::int64_t sy1 = view.WorldToScreenY(corner1_.y);
  const std::int64_t sx2 = view.WorldToScreenX(corner2_.x);
  const std::int64_t sy2 = view.WorldToScreenY(corner2_.y);
  const int X1 = static_cast<int>(sx1), Y1 = static_cast<int>(sy1);
  const int X2 = static_cast<int>(sx2), Y2 = static_cast<int>(sy2);
  // The sums are formed in 64 bits, since two large pixel positions, such as 2,000,000,000 each,
  // would overflow an int.
  const int midX = static_cast<int>((sx1 + sx2) / 2);
  const int midY = static_cast<int>((sy1 + sy2) / 2);
  const double x1 = corner1_.x, y1 = corner1_.y, x2 = corner2_.x, y2 = corner2_.y;
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  const KyHandle handles[8] = {
      {X1, Y2, {x1, y2}}, {midX, Y2, {mx, y2}}, {X2, Y2, {x2, y2}}, {X2, midY, {x2, my}},
      {X2, Y1, {x2, y1}}, {midX, Y1, {mx, y1}}, {X1, Y1, {x1, y1}}, {X1, midY, {x1, my}},
  };
  std::int32_t qx, qy;
  view.WorldToScreen(x, y, &qx, &qy);
  return KyHandle::HitFirst(handles, 8, qx, qy, handle, point);
}
