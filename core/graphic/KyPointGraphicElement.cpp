/*
 * Joins the generic element interface to a list of points: picking, moving and the extent are
 * handed to KyPointListPart. Move leaves box_ alone, so UpdateExtent must follow for the box to
 * match the points.
 */
#include "core/graphic/KyPointGraphicElement.h"

KyPointGraphicElement::KyPointGraphicElement(std::uint32_t id) : KyGraphicElement(id, kPoint) {}

KyPointGraphicElement::KyPointGraphicElement(std::uint32_t id, const KyPointGraphicElement& source)
    : KyGraphicElement(id, kPoint), KyPointListPart(source) {}

bool KyPointGraphicElement::HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) {
  return KyPointListPart::HitTest(view, scratch, x, y);
}

void KyPointGraphicElement::Move(double dx, double dy) { KyPointListPart::Move(dx, dy); }

void KyPointGraphicElement::UpdateExtent() { box_ = ComputeBox(); }

bool KyPointGraphicElement::GetAnchorPoint(KyPoint2D* out) const {
  if (points_.empty()) return false;
  if (out) *out = points_.front();
  return true;
}

bool KyPointGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return KyPointListPart::HitTestVertex(view, nullptr, out, x, y);
}

// The constructor takes over only the points, so looks and box are set separately. The caller owns
// the copy.
KyPointGraphicElement* KyPointGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyPointGraphicElement(newId, *this);
  copy->CopyLooksFrom(*this);
  copy->UpdateExtent();
  return copy;
}
