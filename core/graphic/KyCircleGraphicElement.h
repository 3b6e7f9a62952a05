// A circle element: centre and radius (KyCenterPart's width), filled and
// outlined with the element's symbols.
#pragma once

#include "core/graphic/KyCenterPart.h"
#include "core/graphic/KyGraphicElement.h"

class KyCircleGraphicElement : public KyGraphicElement, public KyCenterPart {
 public:
  // Centre (0, 0), radius 0.
  explicit KyCircleGraphicElement(std::uint32_t id);

  // Inside or on the circle, in map units (the radius squared in single
  // precision).
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  // The square about the centre; a radius driven below zero by a resize
  // counts by its size, as the hit test does.
  void UpdateExtent() override;
  // The centre.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // One of the four handles within 3 pixels.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyCircleGraphicElement* Clone(std::uint32_t newId) const override;
};
