/*
 * Presents a list of rings as a graphic element, forwarding geometry and picking to
 * KyMultiPartList. Whole-element picking depends on box_, so UpdateExtent must run after the rings
 * change and before the next HitTest.
 */
#include "core/graphic/KyPolygonGraphicElement.h"

KyPolygonGraphicElement::KyPolygonGraphicElement(std::uint32_t id)
    : KyGraphicElement(id, kPolygon), KyMultiPartList(true) {}

KyPolygonGraphicElement::KyPolygonGraphicElement(std::uint32_t id, const KyPolygonGraphicElement& source)
    : KyGraphicElement(id, kPolygon), KyMultiPartList(source) {}

bool KyPolygonGraphicElement::HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) {
  // Spares the conversion of every ring to pixels for clicks outside the extent.
  if (x < box_.xmin || x > box_.xmax || y < box_.ymin || y > box_.ymax) return false;
  return HitTestPolygon(view, scratch, x, y);
}

// The qualified name calls the list's version directly; a plain Move would call this override
// again without end.
void KyPolygonGraphicElement::Move(double dx, double dy) { KyMultiPartList::Move(dx, dy); }

void KyPolygonGraphicElement::UpdateExtent() { box_ = ComputeBox(); }

bool KyPolygonGraphicElement::GetAnchorPoint(KyPoint2D* out) const { return GetFirstVertex(out); }

bool KyPolygonGraphicElement::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return KyMultiPartList::HitTestVertex(view, nullptr, nullptr, out, x, y);
}

bool KyPolygonGraphicElement::HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) const {
  return KyMultiPartList::HitTestEdge(view, out, x, y);
}

KyPolygonGraphicElement* KyPolygonGraphicElement::Clone(std::uint32_t newId) const {
  auto* copy = new KyPolygonGraphicElement(newId, *this);
  copy->CopyLooksFrom(*this);
  copy->UpdateExtent();
  return copy;
}
