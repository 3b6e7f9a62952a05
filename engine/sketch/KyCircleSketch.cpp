/*
 * Keeps a circle as a centre and a radius in world coordinates and answers what the shared
 * centre-shape code asks of it: sizing, hit tests, handle picking and conversion to a graphic
 * element.
 */
#include "engine/sketch/KyCircleSketch.h"

#include <cmath>

#include "core/graphic/KyCircleGraphicElement.h"
#include "engine/sketch/KySketchFactory.h"

KyCircleSketch::KyCircleSketch(KyViewTransform* view, KyClipper* clipper) : KyCenterShapeSketch(3, view, clipper) {}

void KyCircleSketch::UpdateShape(double x, double y) {
  fWidth_ = static_cast<float>(std::hypot(dDownX_ - x, dDownY_ - y));
}

void KyCircleSketch::ResizeByHandle(double dx, double dy) { ResizeCircle(nPickedHandle_, dx, dy); }

// Compares squared distances, so no root is taken, and the rim counts as inside: centre (0, 0),
// radius 5 and point (3, 4) give 9 + 16 - 25 = 0, a hit.
bool KyCircleSketch::HitTest(double x, double y) {
  const double r = fWidth_;
  return (centre_.x - x) * (centre_.x - x) + (centre_.y - y) * (centre_.y - y) - r * r <= 0;
}

bool KyCircleSketch::PickHandle(double x, double y) {
  int handle = 0;
  if (!pView_ || !HitTestCircleHandle(*pView_, &handle, &ptHandle_, x, y)) return false;
  // Set only on a hit, so a miss keeps the earlier handle number.
  nPickedHandle_ = handle;
  return true;
}

KyGraphicElement* KyCircleSketch::CreateGraphicElement(std::uint32_t fid, KySymbolSet* symbols) {
  auto* element = new KyCircleGraphicElement(fid);
  element->SetCenter(centre_);
  element->SetWidth(fWidth_);
  element->UpdateExtent();
  CopySymbolsInto(symbols, element);
  return element;
}

KySketch* KyCircleSketch::Clone() const {
  auto* copy = new KyCircleSketch(pView_, pClipper_);
  copy->SetCenter(centre_);
  copy->SetWidth(fWidth_);
  copy->SetListener(nullptr);
  return copy;
}
