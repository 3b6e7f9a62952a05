// Reference images of graphic layers drawn through the drawer set as the
// renderer draws them: one element of each kind with its own symbols and
// captions, and shape resources drawn as point markers in map units and in
// pixels next to an image resource's marker.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/resource/KyImageResource.h"
#include "core/resource/KyShapeResource.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "engine/symbols/KyTextSymbol.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/drawers/KyGraphicFixture.h"
#include "tests/support/KyImageFile.h"

namespace kytest {
namespace {

// Map units are pixels (map y up).
constexpr int kW = 200;
constexpr int kH = 160;

// Captions are text: anti-aliased glyph edges may differ slightly between
// font renderer builds.
constexpr int kTextTolerance = 8;

TEST(GraphicDrawerVisualTest, OneElementOfEachKind) {
  GraphicLayer layer;
  // Points: three markers, each captioned one symbol size above itself.
  auto* points = Paint(MakePoints(1, {{20, 130}, {55, 140}, {90, 130}}), RGB(250, 200, 0), RGB(120, 60, 0), 1, 9);
  points->SetCaption("P");
  points->SetShowCaption(true);
  layer.Add(points);
  // A polyline of two parts, three pixels wide.
  layer.Add(Paint(MakeParts<KyPolylineGraphicElement>(2, {{{110, 150}, {140, 120}, {190, 150}}, {{110, 110}, {190, 110}}}),
                  RGB(255, 255, 255), RGB(20, 60, 180), 3));
  // A polygon with a hole (two nested open rings); its caption flag is set
  // but only point elements show captions.
  auto* polygon = Paint(MakeParts<KyPolygonGraphicElement>(
                            3, {{{10, 20}, {10, 90}, {80, 90}, {80, 20}}, {{30, 40}, {60, 40}, {60, 70}, {30, 70}}}),
                        RGB(120, 200, 120), RGB(0, 90, 0), 2);
  polygon->SetCaption("never");
  polygon->SetShowCaption(true);
  layer.Add(polygon);
  layer.Add(Paint(MakeCircle(4, 120, 60, 18), RGB(230, 90, 90), RGB(120, 0, 0)));
  layer.Add(Paint(MakeEllipse(5, 170, 60, 40, 20), RGB(170, 120, 220), RGB(70, 0, 120)));
  // Corner 1 right of and above corner 2: still the rectangle between them.
  layer.Add(Paint(MakeRectangle(6, {190, 30}, {100, 5}), RGB(240, 240, 150), RGB(100, 100, 0), 1));

  DrawScene scene(kW, kH);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("graphic-element-kinds", scene.Canvas().View(), kTextTolerance));
}

// A marker resource: a filled square, a circle on its centre and a line
// from the centre up and right.
KyShapeResource* MakeMarker(const std::string& name, bool absolute) {
  auto* marker = new KyShapeResource(name);
  marker->SetAbsoluteSize(absolute);
  // Absolute mode reads vertices as pixels, y down: the square's corners
  // and the line's end are given so that both modes look alike.
  const double up = absolute ? -1 : 1;
  marker->AddElement(Paint(MakeRectangle(1, {-8, -8 * up}, {8, 8 * up}), RGB(60, 90, 230), RGB(0, 0, 120)));
  marker->AddElement(Paint(MakeCircle(2, 0, 0, 4), RGB(255, 255, 255), RGB(0, 0, 0)));
  marker->AddElement(Paint(MakeParts<KyPolylineGraphicElement>(3, {{{0, 0}, {14, 14 * up}}}), RGB(0, 0, 0),
                           RGB(200, 0, 0), 2));
  return marker;
}

TEST(GraphicDrawerVisualTest, ShapeAndImageResourcesAsMarkers) {
  TempDir dir;
  KyRgbaImage picture;
  picture.width = 9;
  picture.height = 7;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool odd = (x + y) % 2;
      picture.bgra.insert(picture.bgra.end(), {static_cast<std::uint8_t>(odd ? 200 : 0),
                                               static_cast<std::uint8_t>(odd ? 60 : 200),
                                               static_cast<std::uint8_t>(odd ? 20 : 250), 255});
    }
  ASSERT_TRUE(KyWritePng(dir / "pin.png", picture));
  auto image = std::make_shared<KyImageResource>("pin");
  ASSERT_TRUE(image->Load(dir / "pin.png"));
  std::shared_ptr<const KyShapeResource> inMap(MakeMarker("map", false));
  std::shared_ptr<const KyShapeResource> inPixels(MakeMarker("pixels", true));

  // The view shows 100 x 80 map units at 2 pixels per unit: the map-unit
  // marker doubles, the pixel marker keeps its size.
  DrawScene scene(kW, kH, 0, 0, 100, 80);
  GraphicLayer layer;
  auto* mapMarkers = layer.Add(MakePoints(1, {{20, 60}, {20, 20}}));
  auto* mapSymbol = new KyShapePointSymbol(scene.Drawers().GetGraphicDrawer());
  mapSymbol->SetShapeResource(inMap);
  mapMarkers->GetSymbolSet()->SetPointSymbol(mapSymbol);
  auto* pixelMarkers = layer.Add(MakePoints(2, {{50, 60}, {50, 20}}));
  auto* pixelSymbol = new KyShapePointSymbol(scene.Drawers().GetGraphicDrawer());
  pixelSymbol->SetShapeResource(inPixels);
  pixelMarkers->GetSymbolSet()->SetPointSymbol(pixelSymbol);
  auto* pins = layer.Add(MakePoints(3, {{80, 60}, {80, 20}}));
  pins->GetSymbolSet()->SetPointSymbol(
      new KyImagePointSymbol("pin", std::shared_ptr<Gdiplus::Image>(image, image->GetObject())));

  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("graphic-resource-markers", scene.Canvas().View(), 0));
}

}  // namespace
}  // namespace kytest
