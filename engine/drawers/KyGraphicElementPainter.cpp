/*
 * Places graphic elements on the screen for the element painters. A Placement keeps the view, the
 * offset and the offset's own pixel, the anchor, and turns points into pixels in one of two ways:
 * as map coordinates moved by the offset, or in absolute mode as pixel distances from the anchor.
 * SetScreenBox makes the same choice for an element's extent.
 */
#include "engine/drawers/KyGraphicElementPainter.h"

#include <cmath>

#include "core/geometry/KyClipper.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KySymbolSet.h"

KyGraphicElementPainter::Placement::Placement(const KyViewTransform* v, double ox, double oy, bool absoluteSize)
    : view(v), offsetX(ox), offsetY(oy), absolute(absoluteSize) {
  // The view is used at once, so painters must check it for null before building a Placement.
  view->WorldToScreen(ox, oy, &anchor.x, &anchor.y);
}

POINT KyGraphicElementPainter::Placement::Pixel(const KyPoint2D& v) const {
  // With the anchor at x 200, a vertex x of 12.7 lands on pixel 212; a positive y moves down the
  // screen.
  if (absolute) return POINT{Truncate(anchor.x + v.x), Truncate(anchor.y + v.y)};
  return MapPixel(v);
}

// Ignores the absolute flag, for points that stay map positions in either mode.
POINT KyGraphicElementPainter::Placement::MapPixel(const KyPoint2D& v) const {
  POINT p;
  view->WorldToScreen(v.x + offsetX, v.y + offsetY, &p.x, &p.y);
  return p;
}

bool KyGraphicElementPainter::ApplySymbols(const KyGraphicElement* element, KyDrawingSurface* surface) {
  KySymbolSet* set = element->GetSymbolSet();
  // False tells the painter to draw nothing, as no symbols were applied.
  if (!set) return false;
  set->Apply(surface);
  return true;
}

bool KyGraphicElementPainter::SetScreenBox(const KyGraphicElement* element, const Placement& at,
                                           KyClipper* pointBuffer) {
  const KyFloatBox* box = element->GetExtent();
  if (at.absolute) {
    // Pixel offsets, y down: the box's ymin is its top.
    pointBuffer->nBoxLeft_ = Truncate(at.anchor.x + static_cast<double>(box->xmin));
    pointBuffer->nBoxRight_ = Truncate(at.anchor.x + static_cast<double>(box->xmax));
    pointBuffer->nBoxTop_ = Truncate(at.anchor.y + static_cast<double>(box->ymin));
    pointBuffer->nBoxBottom_ = Truncate(at.anchor.y + static_cast<double>(box->ymax));
    // Unlike map mode, a box of a single pixel is accepted here.
    return true;
  }
  const KyViewTransform* view = at.view;
  pointBuffer->nBoxLeft_ = view->WorldToScreenX(box->xmin + at.offsetX);
  pointBuffer->nBoxBottom_ = view->WorldToScreenY(box->ymin + at.offsetY);
  pointBuffer->nBoxRight_ = view->WorldToScreenX(box->xmax + at.offsetX);
  pointBuffer->nBoxTop_ = view->WorldToScreenY(box->ymax + at.offsetY);
  return pointBuffer->nBoxRight_ != pointBuffer->nBoxLeft_ || pointBuffer->nBoxBottom_ != pointBuffer->nBoxTop_;
}

std::int32_t KyGraphicElementPainter::Truncate(double v) {
  // Cuts towards zero, so -3.7 becomes -3.
  double r = std::trunc(v);
  r = r < kKyMaxScreenCoord ? r : kKyMaxScreenCoord;  // also takes NaN to the upper bound
  r = r > -kKyMaxScreenCoord ? r : -kKyMaxScreenCoord;
  // The limits above keep this cast defined, since converting a double outside the integer's range
  // is not.
  return static_cast<std::int32_t>(r);
}
