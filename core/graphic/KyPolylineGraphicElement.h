// A polyline element: one line run per part, drawn with the line symbol.
#pragma once

#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyMultiPartList.h"

class KyPolylineGraphicElement : public KyGraphicElement, public KyMultiPartList {
 public:
  // No parts.
  explicit KyPolylineGraphicElement(std::uint32_t id);
  // Deep copies of source's parts; the default symbols and no caption.
  KyPolylineGraphicElement(std::uint32_t id, const KyPolylineGraphicElement& source);

  using KyMultiPartList::HitTestEdge;
  using KyMultiPartList::HitTestVertex;

  // Within the 3-pixel band of a part. The box test first takes the band
  // into account, so lines along an axis (a box without width or height)
  // and the ends of a line can be hit beside the line, too.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  void UpdateExtent() override;
  // The first vertex of the first part.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // The first vertex within 3 pixels, in part and vertex order.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  // The foot point on the first segment within 4 pixels.
  bool HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyPolylineGraphicElement* Clone(std::uint32_t newId) const override;
};
