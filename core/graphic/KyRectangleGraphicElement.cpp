/*
 * Presents two corners as a graphic element. HitTest reads the corners themselves, not box_, so
 * picking is right even before UpdateExtent has run. Vertex picking and moving are left to
 * KyRectanglePart.
 */
#include "core/graphic/KyRectangleGraphicElement.h"

#include <algorithm>

KyRectangleGraphicElement::KyRectangleGraphicElement(std::uint32_t id) : KyGraphicElement(id, kRectangle) {}

KyRectangleGraphicElement::KyRectangleGraphicElement(std::uint32_t id, const KyPoint2D& corner1,
                                                     const KyPoint2D& corner2)
    : KyGraphicElement(id, kRectangle), KyRectanglePart(corner1, corner2) {}

bool KyRectangleGraphicElement::HitTest(double x, double y, const KyViewTransform&, KyClipper&) {
  // Crossed corners would leave no x or y between them; the rectangle drawn
  // is the one between the corners, so that is the one picked.
  const auto [xmin, xmax] = std::minmax(corner1_.x, corner2_.x);
  // Corners (8, 1) and (2, 5) give x from 2 to 8 and y from 1 to 5. minmax returns references,
  // which is fine here because they refer to the corner members and not to temporaries.
  const auto [ymin, ymax] = std::minmax(corner1_.y, corner2_.y);
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

void KyRectangleGraphicElement::Move(double dx, double dy) { KyRectanglePart::Move(dx, dy); }

void KyRectangleGraphicElement::UpdateExtent() { box_ = BoxOfCorners(corner1_.x, corner1_.y, corner2_.x, corner2_.y); }

// The midpoint does not depend on the order of the corners, and there is one for any rectangle, so
// this never fails.
bool KyRectangleGraphicElement::GetAnchorPoint(KyPoint2D* out) const {
  if (out) *out = KyPoint2D{(corner1_.x + corner2_.x) / 2, (corner1_.y + corner2_.y) / 2};
  return true;
}

bool KyRectangleGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return HitTestHandle(view, nullptr, out, x, y);
}

KyRectangleGraphicElement* KyRectangleGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyRectangleGraphicElement(newId, corner1_, corner2_);
  copy->CopyLooksFrom(*this);
  copy->UpdateExtent();
  return copy;
}
