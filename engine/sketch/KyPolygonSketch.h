// A sketch of polygon rings, held open: a new polygon feature or element, or
// a copy of a polygon row being reshaped.
#pragma once

#include "engine/sketch/KyPathSketch.h"

class KyPolygonSketch : public KyPathSketch {
 public:
  KyPolygonSketch(KyViewTransform* view, KyClipper* clipper);

  KyGraphicElement* CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) override;
  // Rings are written closed, as the shapefile format holds them.
  KyShpShapeRow* CreateShpShapeRow(std::uint32_t fid) override;
  // Inside any part taken on its own.
  bool HitTest(double x, double y) override;
  KySketch* Clone() const override;

 private:
  KyPolygonSketch(const KyPolygonSketch& other) = default;
};
