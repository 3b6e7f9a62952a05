/*
 * Draws a circle by turning its centre into a pixel and its width into a pixel radius, then
 * filling and outlining the square box around that centre.
 */
#include "engine/drawers/KyCircleElementPainter.h"

#include <cmath>
#include <cstdlib>

#include "core/graphic/KyCircleGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"

void KyCircleElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                  const KyViewTransform* view, KyClipper*, const bool* abort, double offsetX,
                                  double offsetY, bool absoluteSize) {
  const auto* circle = dynamic_cast<const KyCircleGraphicElement*>(element);
  if (!circle || !surface || !view || !surface->GetGraphics() || KyIsAborted(abort)) return;
  const Placement at(view, offsetX, offsetY, absoluteSize);
  // The centre is a map position even in absolute mode; only the radius changes its unit.
  const POINT s = at.MapPixel(circle->GetCenter());
  const double radius = std::fabs(static_cast<double>(circle->GetWidth()));
  // Subtracting the pixel of 0 removes the view's shift: if 0 falls on 300 and the radius on 325,
  // r is 25.
  const std::int32_t r = absoluteSize ? Truncate(radius) : std::abs(view->WorldToScreenX(radius) - view->WorldToScreenX(0));
  if (r <= 0 || !ApplySymbols(element, surface)) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  graphics->FillEllipse(surface->GetFillBrush(), s.x - r, s.y - r, 2 * r, 2 * r);
  graphics->DrawEllipse(surface->GetPen(), s.x - r, s.y - r, 2 * r, 2 * r);
}
