// The 3D pass over the real 3D theme: blocks queued by the shape drawer and
// painted after it, walls facing the viewer filled in their two shades.
#include <gtest/gtest.h>

#include <vector>

#include "engine/drawers/KyExtrusionPainter.h"
#include "engine/render/KyExtrusionPass.h"
#include "engine/themes/KyMapTheme3D.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/support/KyVisualTest.h"

namespace kytest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A polygon layer of the features with heights "VAL", 3D-themed (weight 1).
std::unique_ptr<KyShapeMapLayer> BlockLayer(TempDir& dir, const std::vector<Feature>& features,
                                            const std::vector<std::vector<std::string>>& rows, COLORREF fill) {
  WriteLayerFiles(dir / "blocks", SHPT_POLYGON, features, rows);
  auto layer = OpenLayer(dir / "blocks");
  auto* theme = new KyMapTheme3D(layer.get());
  EXPECT_TRUE(theme->SetHeightFieldName("VAL"));
  theme->SetHeightWeight(1.0);
  layer->SetTheme(theme);
  KySymbolSet* set = DefaultSetOf(*layer);
  set->GetFillSymbol()->SetColor(fill);
  set->GetFillSymbol()->SetAlpha(255);
  set->GetFillSymbol()->SetHollow(false);
  set->GetLineSymbol()->SetColor(RGB(0, 0, 0));
  set->GetLineSymbol()->SetAlpha(255);
  set->GetLineSymbol()->SetWidth(1);
  return layer;
}

void DrawBlocks(DrawScene& scene, KyLayer* layer) {
  scene.Draw(layer);
  KyExtrusionPass pass(&scene.Clipper());
  pass.Draw(&scene.Queue(), &scene.Canvas().S(), &scene.View(), &scene.Abort(), 1.0);
}

TEST(KyExtrusionPainterTest, WallShadesOfTheFillColour) {
  EXPECT_EQ(KyExtrusionPainter::DarkShade(0x0000FF), 0x0000CCu);
  EXPECT_EQ(KyExtrusionPainter::LightShade(0x0000FF), 0x0000E5u);
  EXPECT_EQ(KyExtrusionPainter::DarkShade(RGB(100, 201, 10)), RGB(80, 160, 8));
}

// Which edges face south, by the crossings below each edge's midpoint.
TEST(KyExtrusionPainterTest, SouthFacingEdges) {
  struct Case {
    const char* name;
    std::vector<KyPoint2D> ring;
    std::vector<bool> south;
  };
  const std::vector<Case> cases = {
      // west, north, east, south edge: only the south edge faces the viewer,
      // the vertical ones face neither way.
      {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {false, false, false, true}},
      {"square counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {true, false, false, false}},
      // The line down from the top edge's midpoint passes through the bottom
      // vertex, where two edges meet: one crossing, so the top faces north.
      {"vertex below the midpoint",
       {{0, 5}, {0, 10}, {10, 10}, {10, 5}, {5, 0}, {0, 5}},
       {false, false, false, true, true}},
      // A notch up from the south side: the tip lies below the north edge's
      // midpoint and is one crossing; the notch's walls face south.
      {"notch from the south",
       {{0, 0}, {0, 10}, {12, 10}, {12, 0}, {8, 0}, {6, 5}, {4, 0}, {0, 0}},
       {false, false, false, true, true, true, true}},
  };
  for (const Case& c : cases) {
    MemoryShapeRow row(1, kKyContentPolygon, {c.ring});
    ASSERT_TRUE(row.Load());
    EXPECT_EQ(KyExtrusionPainter::SouthFacingEdges(&row, 0), c.south) << c.name;
  }
}

// A red block 20 high: the south wall in the dark shade below the roof, the
// roof red, the north wall only outlined (white behind the roof's top edge
// stays white above it).
TEST(KyExtrusionPassTest, BlockWithItsSouthWallAndRoof) {
  TempDir dir;
  auto layer = BlockLayer(dir, {{SquareCw(30, 30, 40)}}, {{"a", "20"}}, RGB(255, 0, 0));
  DrawScene scene(100, 100);
  DrawBlocks(scene, layer.get());
  // Footprint y 30..70 is screen 30..70; the roof is 20 pixels up: 10..50.
  EXPECT_EQ(scene.At(50, 30), RGB(255, 0, 0));  // the roof
  EXPECT_EQ(scene.At(50, 60), RGB(204, 0, 0));  // the south wall, dark
  EXPECT_EQ(scene.At(50, 5), kWhite);           // nothing above the roof
  EXPECT_EQ(scene.At(50, 75), kWhite);          // nothing below the footprint
}

// Two blocks, one north of the other: the southern one is painted over it.
TEST(KyExtrusionPassTest, SouthernBlockCoversTheNorthernOne) {
  TempDir dir;
  auto layer =
      BlockLayer(dir, {{SquareCw(30, 20, 30)}, {SquareCw(30, 55, 30)}}, {{"a", "10"}, {"a", "40"}}, RGB(0, 0, 255));
  DrawScene scene(100, 100);
  scene.Draw(layer.get());
  // Give the northern block its own colour, so the overlap says who won.
  KyExtrusionDrawQueue::Iterator it;
  scene.Queue().Begin(it);
  KyExtrusionRecord* north = scene.Queue().Next(it);
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(north->feature->GetExtent()->ymin, 55.f);
  KySymbolSet* green = MakeSet(RGB(0, 255, 0), RGB(0, 0, 0));
  north->symbolSet = green;
  KyExtrusionPass pass(&scene.Clipper());
  pass.Draw(&scene.Queue(), &scene.Canvas().S(), &scene.View(), &scene.Abort(), 1.0);
  // The southern roof (screen 50..80 lifted 10: 40..70) covers the northern
  // block's footprint (screen 15..45).
  EXPECT_EQ(scene.At(45, 42), RGB(0, 0, 255));
  EXPECT_EQ(scene.At(45, 2), RGB(0, 255, 0));  // the northern roof above it
  delete green;
}

TEST(KyExtrusionPassTest, FlatDegenerateAndAborted) {
  // Height 0: the roof on the footprint.
  {
    TempDir dir;
    auto layer = BlockLayer(dir, {{SquareCw(30, 30, 40)}}, {{"a", "0"}}, RGB(255, 0, 0));
    DrawScene scene(100, 100);
    DrawBlocks(scene, layer.get());
    EXPECT_EQ(scene.At(50, 50), RGB(255, 0, 0));
    EXPECT_EQ(scene.At(50, 25), kWhite);
  }
  // A polygon whose box is a line on the screen draws nothing.
  {
    MemoryShapeRow line(1, kKyContentPolygon, {{{10, 50}, {90, 50}, {40, 50}, {10, 50}}});
    DrawScene scene(100, 100);
    KySymbolSet* set = MakeSet(RGB(255, 0, 0), RGB(0, 0, 0));
    scene.Queue().Insert(new KyExtrusionRecord{&line, set, 30});
    KyExtrusionPass pass(&scene.Clipper());
    pass.Draw(&scene.Queue(), &scene.Canvas().S(), &scene.View(), &scene.Abort(), 1.0);
    int box[4];
    scene.Canvas().InkBox(kWhite, box);
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(line.nLoads, 0);
    delete set;
  }
  // A raised flag: nothing, and no feature is left loaded.
  {
    TempDir dir;
    auto layer = BlockLayer(dir, {{SquareCw(30, 30, 40)}}, {{"a", "20"}}, RGB(255, 0, 0));
    DrawScene scene(100, 100);
    scene.Draw(layer.get());
    scene.Abort() = true;
    KyExtrusionPass pass(&scene.Clipper());
    pass.Draw(&scene.Queue(), &scene.Canvas().S(), &scene.View(), &scene.Abort(), 1.0);
    int box[4];
    scene.Canvas().InkBox(kWhite, box);
    EXPECT_EQ(box[0], -1);
  }
}

// A roof aborted half-way is left out rather than drawn as a wrong shape.
TEST(KyExtrusionPassTest, AbortDuringTheRoofDrawsNoPartialRoof) {
  MemoryShapeRow row(1, kKyContentPolygon, {{{30, 30}, {30, 70}, {70, 70}, {70, 30}, {30, 30}}});
  DrawScene scene(100, 100);
  KySymbolSet* set = MakeSet(RGB(255, 0, 0), RGB(0, 0, 0));
  scene.Queue().Insert(new KyExtrusionRecord{&row, set, 20});
  // The walls read 26 vertices (the north and side walls 17, the south wall
  // 9); the roof reads them last, in order: stop at its third.
  int reads = 0;
  row.onVertex = [&](int, int i) {
    if (++reads > 26 && i == 2) scene.Abort() = true;
  };
  KyExtrusionPass pass(&scene.Clipper());
  pass.Draw(&scene.Queue(), &scene.Canvas().S(), &scene.View(), &scene.Abort(), 1.0);
  EXPECT_TRUE(scene.Abort());
  EXPECT_NE(scene.At(50, 12), RGB(255, 0, 0));  // no roof fill
  EXPECT_FALSE(row.IsLoaded());
  delete set;
}

// The visual case: blocks of several heights, one with a courtyard, in a
// layer drawn as the renderer draws it.
TEST(KyExtrusionPassTest, VisualBlocksWithWallShades) {
  TempDir dir;
  Feature courtyard = {SquareCw(110, 20, 70), SquareCcw(130, 40, 30)};
  auto layer = BlockLayer(
      dir, {{SquareCw(20, 100, 50)}, {SquareCw(60, 30, 30)}, courtyard, {{{20, 20}, {40, 60}, {10, 50}, {20, 20}}}},
      {{"a", "40"}, {"a", "25"}, {"a", "15"}, {"a", "30"}}, RGB(70, 130, 220));
  DrawScene scene(200, 180);
  DrawBlocks(scene, layer.get());
  EXPECT_TRUE(KyMatchesReference("extrusion-blocks", scene.Canvas().View(), 0));
}

}  // namespace
}  // namespace kytest
