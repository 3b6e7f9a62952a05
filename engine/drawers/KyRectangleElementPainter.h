// Rectangle elements: filled, then outlined, between the two corners in
// whichever order they are stored.
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyRectangleElementPainter : public KyGraphicElementPainter {
 public:
  KyRectangleElementPainter() : KyGraphicElementPainter(5) {}

  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;
};
