// Behaviour of the layer drawers that pictures alone do not pin down: the
// drawer set's types, the log lines, culling by the view boxes, what hollow
// and faint symbols leave out, the abort flag, the 3D queue, symbol sets not
// held past a draw, open rings under clipping, and parts larger than the
// clipper's buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/drawers/KyGeometryPainter.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/drawers/KyShapeMapLayerDrawer.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/drawers/KyThemeRendererSet.h"
#include "engine/drawers/KyUnbuiltLayerDrawer.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/themes/KyMapTheme3D.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "engine/themes/KyMapThemeRange.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/support/KyLogCapture.h"

namespace kytest {
namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// Does any pixel differ from white?
bool HasInk(const DrawScene& scene) {
  int box[4];
  const_cast<DrawScene&>(scene).Canvas().InkBox(kWhite, box);
  return box[0] >= 0;
}

TEST(KyLayerDrawerSetTest, HoldsOneDrawerForEachLayerTypeZeroToFive) {
  DrawScene scene(40, 40);
  const KyLayerDrawerMap& map = scene.Drawers().GetDrawerMap();
  EXPECT_EQ(map.GetCount(), 6u);
  for (int type = 0; type <= 5; ++type) {
    ASSERT_NE(map.Find(type), nullptr) << type;
    EXPECT_EQ(map.Find(type)->GetLayerType(), type);
  }
  EXPECT_EQ(map.Find(6), nullptr);
  EXPECT_EQ(static_cast<KyLayerDrawer*>(scene.Drawers().GetGraphicDrawer()), map.Find(kKyLayerGraphic));
  EXPECT_NE(dynamic_cast<KyShapeMapLayerDrawer*>(map.Find(kKyLayerShape)), nullptr);
}

TEST(KyLayerDrawerSetTest, ShapeLayerDrawingIsLoggedAroundTheLayer) {
  MemoryLayer memory(kKyContentPoint);
  memory.access->Add(new MemoryShapeRow(1, kKyContentPoint, {{{20, 20}}}));
  LogCapture log;
  DrawScene scene(40, 40);
  scene.Draw(&memory.layer);
  EXPECT_EQ(log.Text(), "Layer(memory) drawing... Layer(memory) end drawing.\n");
  EXPECT_TRUE(HasInk(scene));
}

TEST(KyLayerDrawerSetTest, LayerTypeWithoutItsDrawerDrawsNothingAndSaysSoOnce) {
  // Whichever types still lack their drawer: the stand-in itself.
  KyChartLayer charts("sales", nullptr);
  LogCapture log;
  DrawScene scene(40, 40);
  KyUnbuiltLayerDrawer unbuilt(&scene.Clipper(), kKyLayerChart);
  unbuilt.Draw(&charts, &scene.Canvas().S(), &scene.View(), &scene.Abort());
  unbuilt.Draw(&charts, &scene.Canvas().S(), &scene.View(), &scene.Abort());
  EXPECT_EQ(log.Text(), "Layer(sales) not drawn: no drawer for layer type 3\n");
  EXPECT_FALSE(HasInk(scene));
}

// A point 50 pixels beyond the right edge with a circle reaching into the
// view: drawn under the none theme (widened box), not under an equal theme
// (exact box), whose set is just as large.
TEST(KyShapeDrawerTest, FeatureJustBeyondTheEdgeIsDrawnOnlyWithoutATheme) {
  TempDir dir;
  WriteLayerFiles(dir / "p", SHPT_POINT, {{{{150, 50}}}}, {{"a", "1"}});
  for (bool themed : {false, true}) {
    auto layer = OpenLayer(dir / "p");
    DefaultSetOf(*layer)->GetPointSymbol()->SetSize(120);
    if (themed) {
      auto* theme = new KyMapThemeEqual(layer.get());
      ASSERT_TRUE(theme->SetValueFieldName("CLASS"));
      ASSERT_TRUE(theme->AddValue("a", MakeSet(RGB(200, 0, 0), RGB(200, 0, 0), 120)));
      layer->SetTheme(theme);
    }
    DrawScene scene(100, 100);
    scene.Draw(layer.get());
    EXPECT_EQ(HasInk(scene), !themed) << "themed " << themed;
  }
}

// Culled by its object set's box: no record of the layer is even loaded.
TEST(KyShapeDrawerTest, LayerBeyondTheWidenedViewLoadsNoFeature) {
  MemoryLayer memory(kKyContentPolygon);
  MemoryShapeRow* a = memory.access->Add(new MemoryShapeRow(1, kKyContentPolygon, {{{250, 0}, {300, 0}, {300, 50}}}));
  MemoryShapeRow* b =
      memory.access->Add(new MemoryShapeRow(2, kKyContentPolygon, {{{0, -150}, {50, -150}, {0, -200}}}));
  DrawScene scene(100, 100);
  scene.Draw(&memory.layer);
  EXPECT_EQ(a->nLoads + b->nLoads, 0);
  EXPECT_FALSE(HasInk(scene));
}

// A set whose content kind has no painter (here the graphic kind) draws
// nothing under any theme instead of calling through a null painter.
TEST(KyShapeDrawerTest, ContentKindWithoutAPainterDrawsNothing) {
  MemoryLayer memory(kKyContentGraphic);
  MemoryShapeRow* row = memory.access->Add(new MemoryShapeRow(1, kKyContentPolygon, {{{10, 10}, {90, 10}, {50, 90}}}));
  DrawScene scene(100, 100);
  scene.Draw(&memory.layer);
  EXPECT_FALSE(HasInk(scene));
  EXPECT_EQ(row->nLoads, 0);
}

TEST(KyShapeDrawerTest, PolylineOnTwoPixelsDrawsOneSegmentAndOnOnePixelNothing) {
  MemoryLayer two(kKyContentPolyline);
  two.access->Add(new MemoryShapeRow(1, kKyContentPolyline, {{{10.1, 50}, {10.2, 50.1}, {40, 50}, {40.1, 50}}}));
  DrawScene scene(60, 100);
  scene.Draw(&two.layer);
  EXPECT_NE(scene.At(25, 50), kWhite);
  EXPECT_EQ(scene.At(25, 45), kWhite);

  MemoryLayer one(kKyContentPolyline);
  one.access->Add(new MemoryShapeRow(1, kKyContentPolyline, {{{10.1, 50}, {10.3, 50.2}, {10.2, 49.9}}}));
  DrawScene dot(60, 100);
  dot.Draw(&one.layer);
  EXPECT_FALSE(HasInk(dot));
}

// Hollow fills and lines of alpha 0 or 1 are left out.
TEST(KyShapeDrawerTest, HollowFillAndFaintOutlineAreLeftOut) {
  struct Case {
    bool hollow;
    BYTE lineAlpha;
    bool inside;   // ink at the centre
    bool outline;  // ink on the border
  } cases[] = {
      {true, 0, false, false}, {true, 1, false, false},  {true, 2, false, true},
      {false, 1, true, false}, {false, 255, true, true},
  };
  for (const Case& c : cases) {
    MemoryLayer memory(kKyContentPolygon);
    memory.access->Add(new MemoryShapeRow(1, kKyContentPolygon, {{{20, 20}, {20, 80}, {80, 80}, {80, 20}}}));
    KySymbolSet* set = DefaultSetOf(memory.layer);
    set->GetFillSymbol()->SetHollow(c.hollow);
    set->GetLineSymbol()->SetAlpha(c.lineAlpha);
    set->GetLineSymbol()->SetWidth(3);
    DrawScene scene(100, 100);
    scene.Draw(&memory.layer);
    EXPECT_EQ(scene.At(50, 50) != kWhite, c.inside) << c.hollow << " " << int(c.lineAlpha);
    EXPECT_EQ(scene.At(19, 50) != kWhite, c.outline) << c.hollow << " " << int(c.lineAlpha);
  }
}

// The flag raised while the second feature's vertices are converted: that
// feature draws nothing, the next one is not even loaded, the first stays.
TEST(KyShapeDrawerTest, AbortDuringVertexConversionStopsTheLayerAtOnce) {
  struct Case {
    const char* what;
    std::uint32_t kind;
    std::vector<std::vector<KyPoint2D>> middle;  // the feature that raises the flag
  } cases[] = {
      {"polyline", kKyContentPolyline, {{{10, 50}, {90, 50}, {90, 60}, {10, 60}}}},
      {"one ring", kKyContentPolygon, {{{10, 40}, {90, 40}, {90, 60}, {10, 60}, {10, 40}}}},
      {"rings",
       kKyContentPolygon,
       {{{10, 40}, {90, 40}, {90, 60}, {10, 60}, {10, 40}}, {{40, 45}, {60, 45}, {60, 55}, {40, 55}, {40, 45}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawScene scene(100, 100);
    MemoryLayer memory(c.kind);
    std::vector<std::vector<KyPoint2D>> first = {{{10, 90}, {90, 90}, {90, 95}, {10, 95}, {10, 90}}};
    std::vector<std::vector<KyPoint2D>> last = {{{10, 5}, {90, 5}, {90, 15}, {10, 15}, {10, 5}}};
    memory.access->Add(new MemoryShapeRow(1, c.kind, first));
    MemoryShapeRow* middle = memory.access->Add(new MemoryShapeRow(2, c.kind, c.middle));
    MemoryShapeRow* after = memory.access->Add(new MemoryShapeRow(3, c.kind, last));
    // The last part's third vertex: the earlier parts are complete by then.
    const int lastPart = static_cast<int>(c.middle.size()) - 1;
    middle->onVertex = [&](int part, int index) {
      if (part == lastPart && index == 2) scene.Abort() = true;
    };
    scene.Draw(&memory.layer);
    // Screen y is 100 less map y.
    EXPECT_NE(scene.At(50, 10), kWhite);  // the first feature
    EXPECT_EQ(scene.At(20, 50), kWhite);  // nothing of the middle one
    EXPECT_EQ(scene.At(50, 90), kWhite);  // nor of the last
    EXPECT_EQ(after->nLoads, 0);
  }
}

// Polygons of a 3D-themed layer are queued northernmost first with their
// heights and not painted; a feature without a row gets the weight itself.
TEST(KyShapeDrawerTest, ThreeDThemeQueuesPolygonsAndPaintsNothing) {
  TempDir dir;
  WriteLayerFiles(dir / "blocks", SHPT_POLYGON,
                  {{SquareCw(10, 10, 10)}, {SquareCw(40, 60, 10)}, {SquareCw(70, 30, 10)}, {SquareCw(30, 80, 5)}},
                  {{"a", "3"}, {"a", "5"}, {"a", "7.5"}});
  auto layer = OpenLayer(dir / "blocks");
  auto* theme = new KyMapTheme3D(layer.get());
  ASSERT_TRUE(theme->SetHeightFieldName("VAL"));
  theme->SetHeightWeight(2.0);
  layer->SetTheme(theme);
  DrawScene scene(100, 100);
  scene.Draw(layer.get());
  EXPECT_FALSE(HasInk(scene));

  std::vector<std::pair<float, double>> queued;  // ymin, height
  KyExtrusionDrawQueue::Iterator it;
  scene.Queue().Begin(it);
  while (KyExtrusionRecord* r = scene.Queue().Next(it)) {
    queued.emplace_back(r->feature->GetExtent()->ymin, r->height);
    EXPECT_EQ(r->symbolSet, DefaultSetOf(*layer));
    EXPECT_FALSE(r->feature->IsLoaded());
  }
  const std::vector<std::pair<float, double>> expected = {{80.f, 2.0}, {60.f, 10.0}, {30.f, 15.0}, {10.f, 6.0}};
  EXPECT_EQ(queued, expected);
}

TEST(KyShapeDrawerTest, ThreeDThemeQueuesNothingForPointsOrWithoutAHeightField) {
  TempDir dir;
  WriteLayerFiles(dir / "points", SHPT_POINT, {{{{50, 50}}}}, {{"a", "3"}});
  WriteLayerFiles(dir / "blocks", SHPT_POLYGON, {{SquareCw(10, 10, 10)}}, {{"a", "3"}});
  for (const char* base : {"points", "blocks"}) {
    auto layer = OpenLayer(dir / base);
    auto* theme = new KyMapTheme3D(layer.get());
    if (std::string(base) == "points") {
      ASSERT_TRUE(theme->SetHeightFieldName("VAL"));
    }
    layer->SetTheme(theme);
    DrawScene scene(100, 100);
    scene.Draw(layer.get());
    EXPECT_EQ(scene.Queue().GetCount(), 0u) << base;
    EXPECT_FALSE(HasInk(scene)) << base;
  }
}

TEST(KyExtrusionDrawQueueTest, EqualSouthEdgesKeepTheirOrderOfInsertion) {
  MemoryShapeRow low(1, kKyContentPolygon, {{{0, 0}, {1, 1}}});
  MemoryShapeRow high(2, kKyContentPolygon, {{{0, 5}, {1, 6}}});
  KyExtrusionDrawQueue queue;
  queue.Insert(new KyExtrusionRecord{&low, nullptr, 1});
  queue.Insert(new KyExtrusionRecord{&high, nullptr, 2});
  queue.Insert(new KyExtrusionRecord{&low, nullptr, 3});
  queue.Insert(new KyExtrusionRecord{nullptr, nullptr, 4});  // no feature: dropped
  std::vector<double> order;
  KyExtrusionDrawQueue::Iterator it;
  queue.Begin(it);
  while (KyExtrusionRecord* r = queue.Next(it)) order.push_back(r->height);
  EXPECT_EQ(order, (std::vector<double>{2, 1, 3}));
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0u);
}

// No painter keeps the set its theme chose once the layer is drawn, so a
// theme replaced between draws (which deletes its sets) leaves nothing
// dangling; the next draw takes the new theme's sets.
TEST(KyShapeDrawerTest, ThemeReplacedBetweenDrawsLeavesNoSetBehind) {
  TempDir dir;
  WriteLayerFiles(dir / "p", SHPT_POLYGON, {{SquareCw(20, 20, 60)}}, {{"a", "5"}});
  auto layer = OpenLayer(dir / "p");
  auto* equal = new KyMapThemeEqual(layer.get());
  ASSERT_TRUE(equal->SetValueFieldName("CLASS"));
  ASSERT_TRUE(equal->AddValue("a", MakeSet(RGB(200, 0, 0), RGB(200, 0, 0))));
  layer->SetTheme(equal);
  DrawScene scene(100, 100);
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(50, 50), RGB(200, 0, 0));

  auto* drawer = static_cast<KyShapeMapLayerDrawer*>(scene.Drawers().GetDrawerMap().Find(kKyLayerShape));
  for (int type = kKyThemeNone; type <= kKyTheme3D; ++type)
    for (int shape : {0, 1, 2, 10})
      EXPECT_EQ(drawer->GetRendererSet()->Find(type)->FindPainter(shape)->GetSymbolSet(), nullptr);

  auto* range = new KyMapThemeRange(layer.get());
  ASSERT_TRUE(range->SetValueFieldName("VAL"));
  ASSERT_TRUE(range->AddRange(0, 10, MakeSet(RGB(0, 0, 200), RGB(0, 0, 200))));
  layer->SetTheme(range);  // deletes the equal theme with its set
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(50, 50), RGB(0, 0, 200));
}

// Rings that do not end on their first vertex (graphic elements, edited rows)
// fill under clipping exactly as their closed form does. Left open, the
// clipper would drop vertex 0: the triangle would vanish and the square
// would lose the half beyond its chord from vertex 3 to vertex 1.
TEST(KyShapeDrawerTest, OpenRingsAreClippedLikeClosedOnes) {
  struct Case {
    const char* what;
    std::vector<std::vector<KyPoint2D>> rings;  // open
    int probeX, probeY;                         // a pixel inside
  } cases[] = {
      {"triangle", {{{-3000, 80}, {3000, -3000}, {3000, 3000}}}, 5, 80},
      {"square with a hole",
       {{{-3000, -3000}, {-3000, 3000}, {3000, 3000}, {3000, -3000}}, {{60, 60}, {100, 60}, {100, 100}, {60, 100}}},
       5,
       150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<KyPoint2D>> closed = c.rings;
    for (auto& ring : closed) ring.push_back(ring.front());
    DrawScene open(160, 160), shut(160, 160);
    MemoryLayer openLayer(kKyContentPolygon), closedLayer(kKyContentPolygon);
    openLayer.access->Add(new MemoryShapeRow(1, kKyContentPolygon, c.rings));
    closedLayer.access->Add(new MemoryShapeRow(1, kKyContentPolygon, closed));
    open.Draw(&openLayer.layer);
    shut.Draw(&closedLayer.layer);
    EXPECT_NE(shut.At(c.probeX, c.probeY), kWhite);
    EXPECT_TRUE(open.Canvas().Snapshot() == shut.Canvas().Snapshot());
  }
}

// A part with more distinct pixels than a clipper buffer holds: a polyline
// is drawn to its end in consecutive runs, a polygon ring is passed over;
// neither writes beyond the buffers. The part comes from millions of pixels
// to the right of the view, one pixel a vertex, and ends inside it: only the
// run after the first full buffer reaches the view.
TEST(KyShapeDrawerTest, PartsLargerThanTheBuffersStayWithinThem) {
  const int n = KyClipper::kBufferPoints + 1000;
  auto inbound = [n](int, int i) -> KyPoint2D { return {static_cast<double>(n - i), 80.0}; };
  const KyFloatBox box{1, 80, static_cast<float>(n), 80};
  for (std::uint32_t kind : {kKyContentPolyline, kKyContentPolygon}) {
    MemoryLayer memory(kind);
    memory.access->Add(new MemoryShapeRow(1, kind, {n}, inbound, box));
    DrawScene scene(160, 160);
    scene.Draw(&memory.layer);
    EXPECT_EQ(scene.At(80, 80) != kWhite, kind == kKyContentPolyline) << kind;
  }
}

}  // namespace
}  // namespace kytest
