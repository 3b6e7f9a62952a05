/*
 * Keeps an ellipse as a centre with full width and height, and supplies the sizing, hit test,
 * handle picking and conversions that the shared centre-shape code relies on.
 */
#include "engine/sketch/KyEllipseSketch.h"

#include <cmath>

#include "core/graphic/KyEllipseGraphicElement.h"
#include "engine/sketch/KySketchFactory.h"

KyEllipseSketch::KyEllipseSketch(KyViewTransform* view, KyClipper* clipper) : KyCenterShapeSketch(4, view, clipper) {}

// The press is the centre, so each distance counts twice: a press at (10, 10) with the mouse at
// (13, 6) gives width 6 and height 8.
void KyEllipseSketch::UpdateShape(double x, double y) {
  fWidth_ = static_cast<float>(2 * std::abs(dDownX_ - x));
  fHeight_ = static_cast<float>(2 * std::abs(dDownY_ - y));
}

void KyEllipseSketch::ResizeByHandle(double dx, double dy) { ResizeEllipse(nPickedHandle_, dx, dy); }

bool KyEllipseSketch::HitTest(double x, double y) {
  const double a = fWidth_ / 2.0, b = fHeight_ / 2.0;
  // Both half axes are divisors below, so a flat ellipse has to leave here.
  if (a == 0 || b == 0) return false;
  return (centre_.x - x) * (centre_.x - x) / (a * a) + (centre_.y - y) * (centre_.y - y) / (b * b) - 1 <= 0;
}

bool KyEllipseSketch::PickHandle(double x, double y) {
  int handle = 0;
  if (!pView_ || !HitTestEllipseHandle(*pView_, &handle, &ptHandle_, x, y)) return false;
  nPickedHandle_ = handle;
  return true;
}

KyGraphicElement* KyEllipseSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyEllipseGraphicElement(fid);
  element->SetCenter(centre_);
  element->SetWidth(fWidth_);
  element->SetHeight(fHeight_);
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

// The copy shares the view and clipper pointers but has no listener.
KySketch* KyEllipseSketch::Clone() const {
  auto* copy = new KyEllipseSketch(pView_, pClipper_);
  copy->SetCenter(centre_);
  copy->SetWidth(fWidth_);
  copy->SetHeight(fHeight_);
  copy->SetListener(nullptr);
  return copy;
}
