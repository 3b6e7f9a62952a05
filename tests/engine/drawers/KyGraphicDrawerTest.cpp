// The graphic layer drawer and its element painters, measured in pixels:
// sizes in map units and in pixels, the direction of y in the two modes,
// culling, abort, deleted elements, open rings crossing the clip window and
// a shape resource that contains its own marker.
#include <gtest/gtest.h>

#include <memory>

#include "core/resource/KyShapeResource.h"
#include "engine/drawers/KyGraphicElementPainter.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/drawers/KyGraphicFixture.h"

namespace kytest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFill = RGB(200, 40, 40);
constexpr COLORREF kLine = RGB(20, 20, 160);

// The width and height of what was drawn (0 when nothing was).
std::pair<int, int> InkSize(const DrawScene& scene) {
  int box[4];
  const_cast<DrawScene&>(scene).Canvas().InkBox(kWhite, box);
  if (box[0] < 0) return {0, 0};
  return {box[2] - box[0] + 1, box[3] - box[1] + 1};
}

bool Blank(const DrawScene& scene) { return InkSize(scene).first == 0; }

// Draws the elements of resource as the marker of one point at map (x, y).
void DrawMarker(DrawScene& scene, const std::shared_ptr<const KyShapeResource>& resource, double x, double y) {
  KyShapePointSymbol symbol(scene.Drawers().GetGraphicDrawer());
  symbol.SetShapeResource(resource);
  symbol.Draw(&scene.Canvas().S(), x, y, &scene.View(), &scene.Clipper(), &scene.Abort());
}

TEST(GraphicDrawerTest, CircleRadiusIsMapUnitsOnALayerAndPixelsWithAbsoluteSize) {
  // 200 pixels show 100 map units: 2 pixels per unit.
  {
    DrawScene scene(200, 200, 0, 0, 100, 100);
    GraphicLayer layer;
    layer.Add(Paint(MakeCircle(1, 50, 50, 10), kFill, kLine));
    scene.Draw(layer.get());
    const auto [w, h] = InkSize(scene);
    EXPECT_NEAR(w, 40, 1);
    EXPECT_NEAR(h, 40, 1);
  }
  for (const bool absolute : {false, true}) {
    DrawScene scene(200, 200, 0, 0, 100, 100);
    auto resource = std::make_shared<KyShapeResource>("r");
    resource->SetAbsoluteSize(absolute);
    resource->AddElement(Paint(MakeCircle(1, 0, 0, 10), kFill, kLine));
    DrawMarker(scene, resource, 50, 50);
    EXPECT_NEAR(InkSize(scene).first, absolute ? 20 : 40, 1) << absolute;
    EXPECT_EQ(scene.At(100, 100), kFill) << "centred on the point";
  }
}

TEST(GraphicDrawerTest, AbsoluteVerticesRunDownwardMapVerticesUpward) {
  for (const bool absolute : {false, true}) {
    DrawScene scene(100, 100);  // one pixel per unit
    auto resource = std::make_shared<KyShapeResource>("r");
    resource->SetAbsoluteSize(absolute);
    resource->AddElement(Paint(MakeParts<KyPolylineGraphicElement>(1, {{{0, 0}, {0, 10}}}), kFill, kLine, 1));
    DrawMarker(scene, resource, 50, 50);  // the anchor is pixel (50, 50)
    EXPECT_EQ(scene.At(50, absolute ? 57 : 43), kLine) << absolute;
    EXPECT_EQ(scene.At(50, absolute ? 43 : 57), kWhite) << absolute;
  }
}

TEST(GraphicDrawerTest, PassesOverWhatCannotShow) {
  struct Case {
    const char* what;
    std::function<void(GraphicLayer&, DrawScene&)> setUp;
  };
  const Case cases[] = {
      {"a polyline whose extent is one pixel",
       [](GraphicLayer& l, DrawScene&) {
         l.Add(Paint(MakeParts<KyPolylineGraphicElement>(1, {{{50.1, 50.1}, {50.3, 50.2}}}), kFill, kLine, 5));
       }},
      {"an element marked deleted",
       [](GraphicLayer& l, DrawScene&) { l.Add(Paint(MakeCircle(1, 50, 50, 10), kFill, kLine))->SetDeleted(true); }},
      {"an element outside the view and its margin",
       [](GraphicLayer& l, DrawScene&) { l.Add(Paint(MakeCircle(1, 400, 50, 150), kFill, kLine)); }},
      {"an element never given its extent",
       [](GraphicLayer& l, DrawScene&) {
         auto* circle = Paint(MakeCircle(1, 50, 50, 10), kFill, kLine);
         ASSERT_TRUE(l.get()->GetAccess()->GetObjectSet()->Add(circle, true));  // no UpdateExtent
       }},
      {"any element once the abort flag is up",
       [](GraphicLayer& l, DrawScene& s) {
         l.Add(Paint(MakeCircle(1, 50, 50, 10), kFill, kLine));
         s.Abort() = true;
       }},
      {"a circle and an ellipse of no size",
       [](GraphicLayer& l, DrawScene&) {
         l.Add(Paint(MakeCircle(1, 50, 50, 0), kFill, kLine));
         l.Add(Paint(MakeEllipse(2, 50, 50, 0, 0), kFill, kLine));
       }},
  };
  for (const Case& c : cases) {
    DrawScene scene(100, 100);
    GraphicLayer layer;
    c.setUp(layer, scene);
    scene.Draw(layer.get());
    EXPECT_TRUE(Blank(scene)) << c.what;
  }
}

TEST(GraphicDrawerTest, SizesDrivenBelowZeroDrawByTheirMagnitude) {
  DrawScene scene(100, 100);
  GraphicLayer layer;
  layer.Add(Paint(MakeCircle(1, 30, 50, -10), kFill, kLine));
  layer.Add(Paint(MakeEllipse(2, 70, 50, -20, -10), kFill, kLine));
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(30, 50), kFill);
  EXPECT_EQ(scene.At(70, 50), kFill);
  EXPECT_EQ(scene.At(70, 42), kWhite) << "half the height is 5";
}

// Element rings are stored open. A triangle whose first vertex lies far
// beyond the left side is clipped: the fill must still reach across the view
// towards that vertex instead of cutting the chord between the other two.
TEST(GraphicDrawerTest, OpenRingCrossingTheClipWindowKeepsItsFirstVertex) {
  for (const bool withHole : {false, true}) {
    DrawScene scene(160, 160);
    GraphicLayer layer;
    std::vector<Ring> rings{{{-4000, 80}, {150, 150}, {150, 10}}};
    if (withHole) rings.push_back({{120, 70}, {140, 70}, {140, 90}, {120, 90}});
    layer.Add(Paint(MakeParts<KyPolygonGraphicElement>(1, rings), kFill, kLine));
    scene.Draw(layer.get());
    EXPECT_EQ(scene.At(20, 80), kFill) << withHole;
    EXPECT_EQ(scene.At(100, 80), kFill) << withHole;
    EXPECT_EQ(scene.At(130, 80), withHole ? kWhite : kFill) << "the hole";
  }
}

// A shape resource whose point element is marked with the resource itself
// would draw itself without end; the inner draw is passed over.
TEST(GraphicDrawerTest, AResourceInsideItsOwnMarkerIsDrawnOnce) {
  DrawScene scene(100, 100);
  auto resource = std::make_shared<KyShapeResource>("self");
  resource->AddElement(Paint(MakeCircle(1, 0, 0, 10), kFill, kLine));
  auto* points = MakePoints(2, {{20, 0}});
  auto* self = new KyShapePointSymbol(scene.Drawers().GetGraphicDrawer());
  self->SetShapeResource(resource);
  points->GetSymbolSet()->SetPointSymbol(self);
  resource->AddElement(points);
  DrawMarker(scene, resource, 50, 50);
  EXPECT_EQ(scene.At(50, 50), kFill);
  EXPECT_EQ(scene.At(70, 50), kWhite) << "the marker of the marker";
}

TEST(GraphicDrawerTest, EveryKindHasItsPainterAndNothingElse) {
  DrawScene scene(10, 10);
  KyGraphicLayerDrawer* drawer = scene.Drawers().GetGraphicDrawer();
  for (int kind = 0; kind <= 5; ++kind) {
    ASSERT_NE(drawer->FindPainter(kind), nullptr) << kind;
    EXPECT_EQ(drawer->FindPainter(kind)->GetShapeType(), kind);
  }
  EXPECT_EQ(drawer->FindPainter(6), nullptr);
  EXPECT_EQ(drawer->FindPainter(-1), nullptr);
}

}  // namespace
}  // namespace kytest
