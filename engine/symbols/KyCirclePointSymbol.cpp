/*
 * Draws a round marker at a map point, filling first so that the outline lies over the edge of the
 * fill.
 */
#include "engine/symbols/KyCirclePointSymbol.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"

void KyCirclePointSymbol::Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper*,
                               const bool*) {
  if (!surface || !view) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!graphics) return;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  view->WorldToScreen(x, y, &sx, &sy);
  // Integer half: size 9 gives 4, so the box runs from sx - 4 to sx + 5.
  const std::int32_t h = nSize_ / 2;
  graphics->FillEllipse(surface->GetFillBrush(), sx - h, sy - h, nSize_, nSize_);
  graphics->DrawEllipse(surface->GetPen(), sx - h, sy - h, nSize_, nSize_);
}

void KyCirclePointSymbol::CopyFrom(const KyPointSymbol* other) {
  if (other) nSize_ = other->GetSize();
}
