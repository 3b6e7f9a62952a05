/*
 * Presents a list of open line runs as a graphic element, forwarding geometry and picking to
 * KyMultiPartList. HitTest rejects clicks by box_ first, so UpdateExtent must run after the
 * vertices change.
 */
#include "core/graphic/KyPolylineGraphicElement.h"

#include <cmath>

#include "core/geometry/KyHitTest.h"
#include "core/view/KyViewTransform.h"

KyPolylineGraphicElement::KyPolylineGraphicElement(std::uint32_t id)
    : KyGraphicElement(id, kPolyline), KyMultiPartList(false) {}

KyPolylineGraphicElement::KyPolylineGraphicElement(std::uint32_t id, const KyPolylineGraphicElement& source)
    : KyGraphicElement(id, kPolyline), KyMultiPartList(source) {}

bool KyPolylineGraphicElement::HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) {
  // The band in map units, one pixel more for the rounding of both ends.
  const double mx = std::fabs(view.dWorldPerPixelX_) * (kKyPolylineBand + 1);
  // fabs keeps the margins positive whatever the sign of the scale; a negative margin would shrink
  // the box.
  const double my = std::fabs(view.dWorldPerPixelY_) * (kKyPolylineBand + 1);
  // With a band of 3 pixels and 0.5 map units per pixel the margin is 4 * 0.5 = 2, so a level line
  // at y = 10 lets clicks from y = 8 to 12 through to the exact test.
  if (x < box_.xmin - mx || x > box_.xmax + mx || y < box_.ymin - my || y > box_.ymax + my) return false;
  return HitTestPolyline(view, scratch, x, y);
}

void KyPolylineGraphicElement::Move(double dx, double dy) { KyMultiPartList::Move(dx, dy); }

void KyPolylineGraphicElement::UpdateExtent() { box_ = ComputeBox(); }

bool KyPolylineGraphicElement::GetAnchorPoint(KyPoint2D* out) const { return GetFirstVertex(out); }

bool KyPolylineGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return KyMultiPartList::HitTestVertex(view, nullptr, nullptr, out, x, y);
}

bool KyPolylineGraphicElement::HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return KyMultiPartList::HitTestEdge(view, out, x, y);
}

KyPolylineGraphicElement* KyPolylineGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyPolylineGraphicElement(newId, *this);
  copy->CopyLooksFrom(*this);
  copy->UpdateExtent();
  return copy;
}
