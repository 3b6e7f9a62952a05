// An ellipse of a graphic layer: drawn from its centre; fWidth_ and fHeight_
// are the full width and height.
#pragma once

#include "engine/sketch/KyCenterShapeSketch.h"

class KyEllipseSketch : public KyCenterShapeSketch {
 public:
  KyEllipseSketch(KyViewTransform* view, KyClipper* clipper);

  // Width and height twice the distances from the press along each axis.
  void UpdateShape(double x, double y) override;
  // Handle 0 top: height += 2 dy; 1 right: width += 2 dx; 2 bottom: height
  // -= 2 dy; 3 left: width -= 2 dx.
  void ResizeByHandle(double dx, double dy) override;
  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  // A zero width or height never hits.
  bool HitTest(double x, double y) override;
  bool PickHandle(double x, double y) override;
  KySketch* Clone() const override;

 protected:
  double HalfWidth() const override { return fWidth_ / 2; }
  double HalfHeight() const override { return fHeight_ / 2; }
};
