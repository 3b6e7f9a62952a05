// Points and multipoints: the point symbol of the set at every vertex. The
// circle symbol fills and outlines with the brush and pen that the set's
// fill and line symbols left on the surface.
#pragma once

#include "engine/drawers/KyGeometryPainter.h"

class KyPointPainter : public KyGeometryPainter {
 public:
  KyPointPainter() : KyGeometryPainter(0) {}

  // The abort flag is tested once, before the first vertex.
  void Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
            const bool* abort) override;
};
