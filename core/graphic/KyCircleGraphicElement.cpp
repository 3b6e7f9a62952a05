/*
 * Answers picking, moving, extent and copying for a circle by joining the centre and radius of one
 * base with the box and looks of the other.
 */
#include "core/graphic/KyCircleGraphicElement.h"

#include <cmath>

KyCircleGraphicElement::KyCircleGraphicElement(std::uint32_t id) : KyGraphicElement(id, kCircle) {}

bool KyCircleGraphicElement::HitTest(double x, double y, const KyViewTransform&, KyClipper&) {
  // Squaring drops the sign, so radius -3 hits like 3: at dx = 3, dy = 0 the sum is 9 - 9 = 0, a
  // hit.
  const float r2 = fWidth_ * fWidth_;
  const double dx = x - centre_.x;
  const double dy = y - centre_.y;
  return dx * dx + dy * dy - r2 <= 0;
}

void KyCircleGraphicElement::Move(double dx, double dy) { KyCenterPart::Move(dx, dy); }

void KyCircleGraphicElement::UpdateExtent() {
  const double r = std::fabs(fWidth_);
  box_ = BoxOfCorners(centre_.x - r, centre_.y - r, centre_.x + r, centre_.y + r);
}

bool KyCircleGraphicElement::GetAnchorPoint(KyPoint2D* out) const {
  if (out) *out = centre_;
  return true;
}

bool KyCircleGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return HitTestCircleHandle(view, nullptr, out, x, y);
}

KyCircleGraphicElement* KyCircleGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyCircleGraphicElement(newId);
  // Assigns only the geometry base; the id stays the new one, and the extent must be computed
  // after this.
  static_cast<KyCenterPart&>(*copy) = *this;
  copy->CopyLooksFrom(*this);
  copy->UpdateExtent();
  return copy;
}
