/*
 * Answers picking, moving, extent and copying for an axis-parallel ellipse, halving the stored
 * full sizes wherever semi-axes are needed.
 */
#include "core/graphic/KyEllipseGraphicElement.h"

#include <cmath>

KyEllipseGraphicElement::KyEllipseGraphicElement(std::uint32_t id) : KyGraphicElement(id, kEllipse) {}

bool KyEllipseGraphicElement::HitTest(double x, double y, const KyViewTransform&, KyClipper&) {
  const double a = fWidth_ / 2.0;
  const double b = fHeight_ / 2.0;
  const double dx = x - centre_.x;
  // For width 8 and height 4 the semi-axes are 4 and 2, so dx = 4, dy = 0 gives 16 / 16 + 0 - 1 =
  // 0, a hit on the border.
  const double dy = y - centre_.y;
  // A zero axis gives infinity or NaN here, and neither compares as a hit.
  return dx * dx / (a * a) + dy * dy / (b * b) - 1 <= 0;
}

// Both bases declare Move; the qualified call reaches the one that shifts the centre, where a
// plain call would recurse.
void KyEllipseGraphicElement::Move(double dx, double dy) { KyCenterPart::Move(dx, dy); }

void KyEllipseGraphicElement::UpdateExtent() {
  const double a = std::fabs(fWidth_) / 2.0;
  const double b = std::fabs(fHeight_) / 2.0;
  box_ = BoxOfCorners(centre_.x - a, centre_.y - b, centre_.x + a, centre_.y + b);
}

bool KyEllipseGraphicElement::GetAnchorPoint(KyPoint2D* out) const {
  if (out) *out = centre_;
  return true;
}

bool KyEllipseGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return HitTestEllipseHandle(view, nullptr, out, x, y);
}

KyEllipseGraphicElement* KyEllipseGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyEllipseGraphicElement(newId);
  static_cast<KyCenterPart&>(*copy) = *this;
  copy->CopyLooksFrom(*this);
  // Needs the copied centre and sizes, since the new element starts with the empty box.
  copy->UpdateExtent();
  return copy;
}
