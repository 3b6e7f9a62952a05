// A circle of a graphic layer: drawn from its centre; fWidth_ is the radius.
#pragma once

#include "engine/sketch/KyCenterShapeSketch.h"

class KyCircleSketch : public KyCenterShapeSketch {
 public:
  KyCircleSketch(KyViewTransform* view, KyClipper* clipper);

  // The radius is the distance from the press to (x, y).
  void UpdateShape(double x, double y) override;
  // Handle 0 top: radius += dy; 1 right: += dx; 2 bottom: -= dy; 3 left: -= dx.
  void ResizeByHandle(double dx, double dy) override;
  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  bool HitTest(double x, double y) override;
  bool PickHandle(double x, double y) override;
  KySketch* Clone() const override;

 protected:
  double HalfWidth() const override { return fWidth_; }
  double HalfHeight() const override { return fWidth_; }
};
