/*
 * Paints a rectangle element from the screen pixels of its two stored corners, with the element's
 * own symbols applied to the surface first.
 */
#include "engine/drawers/KyRectangleElementPainter.h"

#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"

void KyRectangleElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                     const KyViewTransform* view, KyClipper*, const bool* abort, double offsetX,
                                     double offsetY, bool absoluteSize) {
  const auto* rectangle = dynamic_cast<const KyRectangleGraphicElement*>(element);
  if (!rectangle || !surface || !view || KyIsAborted(abort)) return;
  const Placement at(view, offsetX, offsetY, absoluteSize);
  const POINT p1 = at.Pixel(rectangle->GetCorner1());
  // Screen y grows downward, so with corner 2 the upper one on the map p2.y is the top edge.
  const POINT p2 = at.Pixel(rectangle->GetCorner2());
  if (!ApplySymbols(element, surface)) return;
  // The surface orders the corners.
  surface->FillAndFrameRect(p1.x, p2.y, p2.x, p1.y);
}
