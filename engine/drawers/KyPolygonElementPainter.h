// Polygon elements: filled unless the fill symbol is hollow, outlined while
// the line symbol's alpha is at least 2. One part is one polygon; several
// parts are filled as one even-odd path (a ring inside another cuts a hole)
// and each is outlined closed. Element rings are stored open: each is closed
// before it is clipped, or the clipper would drop its first vertex.
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyPolygonGraphicElement;

class KyPolygonElementPainter : public KyGraphicElementPainter {
 public:
  KyPolygonElementPainter() : KyGraphicElementPainter(2) {}

  // Map mode draws nothing when the element's extent falls on one pixel. A
  // ring too large for the clipper's buffer is passed over.
  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;

 private:
  // Converts part p into ring (closed when clip is set, then clipped): the
  // count left, or -1 when aborted or the part does not fit.
  static int RingToScreen(const KyPolygonGraphicElement* polygon, int p, const Placement& at, KyClipper* clipper,
                          POINT* ring, bool clip, bool region, const bool* abort);
};
