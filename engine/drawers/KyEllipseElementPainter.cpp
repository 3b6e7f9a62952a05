/*
 * Draws an ellipse about its centre pixel from two half-axes, each measured in pixels along its
 * own direction.
 */
#include "engine/drawers/KyEllipseElementPainter.h"

#include <cmath>
#include <cstdlib>

#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"

void KyEllipseElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                   const KyViewTransform* view, KyClipper*, const bool* abort, double offsetX,
                                   double offsetY, bool absoluteSize) {
  const auto* ellipse = dynamic_cast<const KyEllipseGraphicElement*>(element);
  if (!ellipse || !surface || !view || !surface->GetGraphics()) return;
  const Placement at(view, offsetX, offsetY, absoluteSize);
  // As with circles, the centre goes through the view in both modes.
  const POINT s = at.MapPixel(ellipse->GetCenter());
  const float width = std::fabs(ellipse->GetWidth());
  const float height = std::fabs(ellipse->GetHeight());
  std::int32_t rx = 0;
  std::int32_t ry = 0;
  if (absoluteSize) {
    rx = Truncate(width * 0.5f);
    ry = Truncate(height * 0.5f);
  } else {
    // The full width is measured first and then halved in integers, so 5 pixels give rx 2 and an
    // ellipse 4 pixels wide.
    rx = std::abs(view->WorldToScreenX(width) - view->WorldToScreenX(0)) / 2;
    ry = std::abs(view->WorldToScreenY(0) - view->WorldToScreenY(height)) / 2;
  }
  // Only an ellipse with both half-axes 0 is skipped; one with rx 10 and ry 0 still goes to the
  // drawing calls.
  if (KyIsAborted(abort) || (rx <= 0 && ry <= 0) || !ApplySymbols(element, surface)) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  graphics->FillEllipse(surface->GetFillBrush(), s.x - rx, s.y - ry, 2 * rx, 2 * ry);
  graphics->DrawEllipse(surface->GetPen(), s.x - rx, s.y - ry, 2 * rx, 2 * ry);
}
