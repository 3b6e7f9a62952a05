// A sketch of line runs: a new polyline feature or element, or a copy of a
// polyline row being reshaped.
#pragma once

#include "engine/sketch/KyPathSketch.h"

class KyPolylineSketch : public KyPathSketch {
 public:
  KyPolylineSketch(KyViewTransform* view, KyClipper* clipper);

  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  KyShpShapeRow* CreateShpShapeRow(std::uint32_t fid) override;
  // Within the 3-pixel band of a part.
  bool HitTest(double x, double y) override;
  KySketch* Clone() const override;

 private:
  KyPolylineSketch(const KyPolylineSketch& other) = default;
};
