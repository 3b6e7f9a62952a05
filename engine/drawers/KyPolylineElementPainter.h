// Polyline elements: one line run per part with the element's pen. A part
// larger than the clipper's buffer is drawn in consecutive runs.
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyPolylineElementPainter : public KyGraphicElementPainter {
 public:
  KyPolylineElementPainter() : KyGraphicElementPainter(1) {}

  // Map mode draws nothing when the element's extent falls on one pixel.
  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;
};
