// A point element: a marker (the point symbol) at each of its points, and the
// caption above each of them when it is shown.
#pragma once

#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyPointListPart.h"

class KyPointGraphicElement : public KyGraphicElement, public KyPointListPart {
 public:
  // No points.
  explicit KyPointGraphicElement(std::uint32_t id);
  // source's points; the default symbols and no caption.
  KyPointGraphicElement(std::uint32_t id, const KyPointGraphicElement& source);

  using KyPointListPart::HitTest;
  using KyPointListPart::HitTestVertex;

  // A point within 6 pixels.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  void UpdateExtent() override;
  // The first point.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // The first point within 3 pixels.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyPointGraphicElement* Clone(std::uint32_t newId) const override;
};
