// Circle elements: filled with the element's brush, then outlined with its
// pen. The radius is map units measured along the x axis (map mode) or
// pixels (absolute mode); a radius a resize drove below zero counts by its
// size, as the element's extent does.
#pragma once

#include "engine/drawers/KyGraphicElementPainter.h"

class KyCircleElementPainter : public KyGraphicElementPainter {
 public:
  KyCircleElementPainter() : KyGraphicElementPainter(3) {}

  void Draw(const KyGraphicElement* element, KyDrawingSurface* surface, const KyViewTransform* view,
            KyClipper* pointBuffer, const bool* abort, double offsetX, double offsetY, bool absoluteSize) override;
};
