// An ellipse element: centre, full width and full height (KyCenterPart),
// axis-parallel, filled and outlined with the element's symbols.
#pragma once

#include "core/graphic/KyCenterPart.h"
#include "core/graphic/KyGraphicElement.h"

class KyEllipseGraphicElement : public KyGraphicElement, public KyCenterPart {
 public:
  // Centre (0, 0), width and height 0.
  explicit KyEllipseGraphicElement(std::uint32_t id);

  // Inside or on the ellipse, in map units. An ellipse without width or
  // height has no inside and is never hit.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  // The box about the centre; sizes driven below zero by a resize count by
  // their magnitude, as the hit test does.
  void UpdateExtent() override;
  // The centre.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // One of the four handles within 3 pixels.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyEllipseGraphicElement* Clone(std::uint32_t newId) const override;
};
