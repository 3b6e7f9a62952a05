/*
 * Draws an ellipse being sketched or edited from its map centre and the half sizes its subclasses
 * supply. BeginShape or RestoreFromTarget sets the centre and size, OffsetShape shifts the centre,
 * and Draw converts the box to pixels on each call.
 */
#include "engine/sketch/KyCenterShapeSketch.h"

#include <algorithm>
#include <cstdlib>

#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyMapItem.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KySymbolSet.h"

void KyCenterShapeSketch::BeginShape(double x, double y) {
  centre_ = KyPoint2D{x, y};
  // A new shape starts as a point, without the size of the one before.
  fWidth_ = fHeight_ = 0;
}

void KyCenterShapeSketch::OffsetShape(double dx, double dy) {
  centre_.x += dx;
  centre_.y += dy;
}

void KyCenterShapeSketch::Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
                               KySymbolSet* handleSymbols) {
  if (!surface || !surface->GetGraphics() || !pView_) return;
  const double a = HalfWidth(), b = HalfHeight();
  std::int32_t left, top, right, bottom;
  pView_->WorldToScreen(centre_.x - a, centre_.y + b, &left, &top);
  pView_->WorldToScreen(centre_.x + a, centre_.y - b, &right, &bottom);
  if (shapeSymbols) shapeSymbols->Apply(surface);
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  // The corners may come out in either order on screen, while GDI+ needs the upper left corner and
  // a size that is not negative.
  const int w = std::abs(right - left), h = std::abs(bottom - top);
  const int x = std::min(left, right), y = std::min(top, bottom);
  graphics->FillEllipse(surface->GetFillBrush(), x, y, w, h);
  graphics->DrawEllipse(surface->GetPen(), x, y, w, h);
  // Handles appear only while an existing element is edited, and not during a drag.
  if (!pEditTarget_ || bDragging_) return;
  if (handleSymbols) handleSymbols->Apply(surface);
  const std::int32_t mx = (left + right) / 2, my = (top + bottom) / 2;
  const POINT handles[] = {{mx, top}, {right, my}, {mx, bottom}, {left, my}};
  DrawHandles(surface, pAbort, handles, 4);
}

void KyCenterShapeSketch::RestoreFromTarget() {
  // A null target or one without a centre fails the cast and leaves the sketch unchanged.
  if (const auto* element = dynamic_cast<const KyCenterPart*>(pEditTarget_)) {
    centre_ = element->GetCenter();
    fWidth_ = element->GetWidth();
    fHeight_ = element->GetHeight();
  }
}
