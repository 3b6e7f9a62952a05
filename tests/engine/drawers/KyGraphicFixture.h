// What the graphic drawer tests share: graphic layers over the real
// "graphic://" source, elements of each kind made with the engine's element
// style and filed as the host files them (extent updated, the set widened),
// and symbol colours set on an element in one call.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/KyGraphicMapAccess.h"
#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"

namespace kytest {

using Ring = std::vector<KyPoint2D>;

// A connected graphic layer; elements go in with Add.
class GraphicLayer {
 public:
  GraphicLayer() {
    KyEngineElementStyle::Install();
    auto* access = new KyGraphicMapAccess("graphic://test", nullptr);
    EXPECT_TRUE(access->Connect(nullptr));
    layer_ = std::make_unique<KyGraphicLayer>("graphic", access);
  }
  template <class Element>
  Element* Add(Element* element) {
    element->UpdateExtent();
    EXPECT_TRUE(layer_->GetAccess()->GetObjectSet()->Add(element, true));
    return element;
  }
  KyGraphicLayer* get() { return layer_.get(); }

 private:
  std::unique_ptr<KyGraphicLayer> layer_;
};

// Colours of an element's own symbols: fill, an opaque outline of width
// lineWidth, and the point symbol's size.
template <class Element>
Element* Paint(Element* element, COLORREF fill, COLORREF line, int lineWidth = 1, int pointSize = 7) {
  KySymbolSet* set = element->GetSymbolSet();
  set->GetFillSymbol()->SetColor(fill);
  set->GetFillSymbol()->SetAlpha(255);
  set->GetLineSymbol()->SetColor(line);
  set->GetLineSymbol()->SetWidth(lineWidth);
  set->GetLineSymbol()->SetAlpha(255);
  set->GetPointSymbol()->SetSize(pointSize);
  return element;
}

inline KyPointGraphicElement* MakePoints(std::uint32_t id, const Ring& points) {
  KyEngineElementStyle::Install();
  auto* e = new KyPointGraphicElement(id);
  e->SetPoints(points);
  return e;
}

template <class Element>
Element* MakeParts(std::uint32_t id, const std::vector<Ring>& parts) {
  KyEngineElementStyle::Install();
  auto* e = new Element(id);
  for (const Ring& part : parts) e->AddPart(new Ring(part));
  return e;
}

inline KyCircleGraphicElement* MakeCircle(std::uint32_t id, double x, double y, float radius) {
  KyEngineElementStyle::Install();
  auto* e = new KyCircleGraphicElement(id);
  e->SetCenter({x, y});
  e->SetWidth(radius);
  return e;
}

inline KyEllipseGraphicElement* MakeEllipse(std::uint32_t id, double x, double y, float width, float height) {
  KyEngineElementStyle::Install();
  auto* e = new KyEllipseGraphicElement(id);
  e->SetCenter({x, y});
  e->SetWidth(width);
  e->SetHeight(height);
  return e;
}

inline KyRectangleGraphicElement* MakeRectangle(std::uint32_t id, KyPoint2D c1, KyPoint2D c2) {
  KyEngineElementStyle::Install();
  return new KyRectangleGraphicElement(id, c1, c2);
}

}  // namespace kytest
