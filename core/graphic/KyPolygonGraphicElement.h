// A polygon element: its parts are rings, filled with holes and outlined.
#pragma once

#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyMultiPartList.h"

class KyPolygonGraphicElement : public KyGraphicElement, public KyMultiPartList {
 public:
  // No parts.
  explicit KyPolygonGraphicElement(std::uint32_t id);
  // Deep copies of source's parts; the default symbols and no caption.
  KyPolygonGraphicElement(std::uint32_t id, const KyPolygonGraphicElement& source);

  using KyMultiPartList::HitTestEdge;
  using KyMultiPartList::HitTestVertex;

  // Inside the box (borders included), then inside any one part taken on
  // its own, so a click in a hole ring also hits.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  void UpdateExtent() override;
  // The first vertex of the first part.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // The first vertex within 3 pixels, in part and vertex order.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  // The foot point on the first segment within 4 pixels.
  bool HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyPolygonGraphicElement* Clone(std::uint32_t newId) const override;
};
