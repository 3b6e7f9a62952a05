// Ellipse elements: filled, then outlined, about the centre with the full
// width and height of the element (map units, or pixels in absolute mode).
// Sizes a resize drove below zero count by their magnitude.
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyEllipseElementPainter : public KyGraphicElementPainter {
 public:
  KyEllipseElementPainter() : KyGraphicElementPainter(4) {}

  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;
};
