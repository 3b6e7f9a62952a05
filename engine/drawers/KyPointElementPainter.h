// Point elements: the element's point symbol at every point and, when the
// caption is shown, the caption one symbol size above each point, white
// with a black halo by default (the caption's text style).
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyPointElementPainter : public KyGraphicElementPainter {
 public:
  KyPointElementPainter() : KyGraphicElementPainter(0) {}

  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;
};
