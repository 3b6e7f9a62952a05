// Polylines: each part as one connected run of screen points with the
// surface's current pen, consecutive repeated pixels dropped, clipped only
// when the feature's screen box crosses the clip window.
#pragma once

#include "engine/drawers/KyGeometryPainter.h"

class KyPolylinePainter : public KyGeometryPainter {
 public:
  KyPolylinePainter() : KyGeometryPainter(1) {}

  // A part with more distinct pixels than a clipper buffer holds is drawn in
  // consecutive runs that share their joining point.
  void Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
            const bool* abort) override;
};
