// A rectangle element: two corners (KyRectanglePart), axis-parallel, filled
// and outlined with the element's symbols. The corners may be crossed (given
// maximum first, or dragged across each other); the rectangle is the one
// between them either way.
#pragma once

#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyRectanglePart.h"

class KyRectangleGraphicElement : public KyGraphicElement, public KyRectanglePart {
 public:
  // Both corners (0, 0).
  explicit KyRectangleGraphicElement(std::uint32_t id);
  KyRectangleGraphicElement(std::uint32_t id, const KyPoint2D& corner1, const KyPoint2D& corner2);

  // Inside or on the rectangle between the corners, in map units.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;
  void Move(double dx, double dy) override;
  // The box between the corners, whichever order they are in.
  void UpdateExtent() override;
  // The midpoint of the corners.
  bool GetAnchorPoint(KyPoint2D* out) const override;
  // One of the eight handles within 3 pixels.
  bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const override;
  KyRectangleGraphicElement* Clone(std::uint32_t newId) const override;
};
