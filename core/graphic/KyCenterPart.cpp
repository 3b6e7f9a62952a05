/*
 * Keeps a centre with its sizes and lets a drag change them through four handles. The hit test
 * places the handles from the signed sizes and reports a number; the resize methods read the same
 * numbering and leave the centre alone. A size dragged below zero therefore puts its handle on the
 * other side of the centre, where further drags still follow it.
 */
#include "core/graphic/KyCenterPart.h"

#include <cstdint>

#include "core/graphic/KyHandle.h"
#include "core/view/KyViewTransform.h"

void KyCenterPart::Move(double dx, double dy) {
  centre_.x += dx;
  centre_.y += dy;
}

void KyCenterPart::ResizeCircle(int handle, double dx, double dy) {
  // Outward drags enlarge the radius: the left handle moved by dx = -2 turns 5 into 7.
  switch (handle) {
    case 0:
      fWidth_ = static_cast<float>(fWidth_ + dy);
      break;
    case 1:
      fWidth_ = static_cast<float>(fWidth_ + dx);
      break;
    case 2:
      fWidth_ = static_cast<float>(fWidth_ - dy);
      break;
    case 3:
      fWidth_ = static_cast<float>(fWidth_ - dx);
      break;
    default:
      break;
  }
}

void KyCenterPart::ResizeEllipse(int handle, double dx, double dy) {
  // With the centre fixed, width 10 and the right handle dragged by 3 give 16, so that side goes
  // from centre + 5 to centre + 8.
  switch (handle) {
    case 0:
      fHeight_ = static_cast<float>(fHeight_ + 2 * dy);
      break;
    case 1:
      fWidth_ = static_cast<float>(fWidth_ + 2 * dx);
      break;
    case 2:
      fHeight_ = static_cast<float>(fHeight_ - 2 * dy);
      break;
    case 3:
      fWidth_ = static_cast<float>(fWidth_ - 2 * dx);
      break;
    default:
      break;
  }
}

bool KyCenterPart::HitTestHandle(const KyViewTransform& view, double halfWidth, double halfHeight, int* handle,
                                 KyPoint2D* point, double x, double y) const {
  // Held in 64 bits so that adding two far off-screen pixels for the midpoint cannot overflow.
  const std::int64_t left = view.WorldToScreenX(centre_.x - halfWidth);
  const std::int64_t right = view.WorldToScreenX(centre_.x + halfWidth);
  const std::int64_t bottom = view.WorldToScreenY(centre_.y - halfHeight);
  const std::int64_t top = view.WorldToScreenY(centre_.y + halfHeight);
  const int midX = static_cast<int>((left + right) / 2);
  const int midY = static_cast<int>((bottom + top) / 2);
  std::int32_t qx, qy;
  view.WorldToScreen(x, y, &qx, &qy);
  // The array index is the handle number, so this order must match the cases of both resize
  // methods.
  const KyHandle handles[4] = {
      {midX, static_cast<int>(top), {centre_.x, centre_.y + halfHeight}},
      {static_cast<int>(right), midY, {centre_.x + halfWidth, centre_.y}},
      {midX, static_cast<int>(bottom), {centre_.x, centre_.y - halfHeight}},
      {static_cast<int>(left), midY, {centre_.x - halfWidth, centre_.y}},
  };
  return KyHandle::HitFirst(handles, 4, qx, qy, handle, point);
}

bool KyCenterPart::HitTestCircleHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x,
                                       double y) const {
  return HitTestHandle(view, fWidth_, fWidth_, handle, point, x, y);
}

bool KyCenterPart::HitTestEllipseHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x,
                                        double y) const {
  return HitTestHandle(view, fWidth_ / 2.0, fHeight_ / 2.0, handle, point, x, y);
}
