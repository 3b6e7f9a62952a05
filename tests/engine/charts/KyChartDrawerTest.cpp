// The chart layer drawer and painters: slices at GDI+ angles, the 3D walls
// of every kind of slice, the legend labels' side, and what draws nothing
// (no definition, another draw type, abort, items the definition lacks).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/drawers/KyPieChartPainter.h"
#include "tests/engine/charts/KyChartFixture.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Blank(DrawScene& scene) {
  int box[4];
  scene.Canvas().InkBox(kWhite, box);
  return box[0] < 0;
}

using Walls = std::vector<std::pair<double, double>>;

TEST(PieChartPainterTest, WallsAreThePartsOfASliceInTheLowerHalf) {
  struct Case {
    double start, sweep;
    Walls walls;
  };
  const Case cases[] = {
      {30, 100, {{30, 100}}},
      {150, 100, {{150, 30}}},
      {300, 100, {{0, 40}}},
      {100, 300, {{0, 40}, {100, 80}}},
      {200, 100, {}},
      {200, 250, {{0, 90}}},
      {180, 360, {{0, 180}}},
      // Starts of any turn, negative starts and negative sweeps (negative values).
      {870, 100, {{150, 30}}},
      {-60, 100, {{0, 40}}},
      {250, -100, {{150, 30}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KyPieChartPainter::PieSliceWalls(c.start, c.sweep), c.walls) << c.start << " " << c.sweep;
  EXPECT_TRUE(KyPieChartPainter::PieSliceWalls(std::nan(""), 10).empty());
  EXPECT_TRUE(KyPieChartPainter::PieSliceWalls(0, INFINITY).empty());
}

// Four equal slices: labels at the mid angles, left of the pie (aligned far)
// only when the angle, in whatever turn, points left.
TEST(PieChartPainterTest, LegendLabelsStandOnTheSideTheirAngleFaces) {
  struct Case {
    double angle;
    bool left;
  };
  for (const Case& c : {Case{45, false}, Case{135, true}, Case{225, true}, Case{315, false}, Case{245, true},
                        Case{335, false}, Case{425, false}, Case{515, true}, Case{-45, false}, Case{-135, true}}) {
    int x = 0, y = 0, alignment = -1;
    ASSERT_TRUE(KyPieChartPainter::LegendLabelPlace(100, 100, 60, 60, c.angle, &x, &y, &alignment));
    EXPECT_EQ(alignment, c.left ? 2 : 0) << c.angle;
    EXPECT_EQ(x < 100, c.left) << c.angle;
  }
  int x, y, alignment;
  EXPECT_FALSE(KyPieChartPainter::LegendLabelPlace(100, 100, 60, 60, std::nan(""), &x, &y, &alignment));
}

// Values 1, 1, 2 from 0 degrees: the first slice is the lower right quarter
// (clockwise from the positive x axis, y down), the second the lower left,
// the third the upper half.
TEST(PieChartPainterTest, SlicesRunClockwiseFromThePositiveXAxis) {
  ChartLayer layer(MakeDefine<KyPieChartDefine>(0));
  layer->GetChartDefine()->SetChartSize(60, 60, 60, 60);
  layer.Add(50, 50, {{1, 1, 2}});
  ASSERT_TRUE(layer->Rebuild());
  DrawScene scene(100, 100);
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(62, 62), kItemColours[0]);
  EXPECT_EQ(scene.At(38, 62), kItemColours[1]);
  EXPECT_EQ(scene.At(50, 35), kItemColours[2]);
  EXPECT_EQ(scene.At(35, 40), kItemColours[2]);

  // A third value in a series of two items has no symbols: its slice stays empty.
  ChartLayer excess(MakeDefine<KyPieChartDefine>(0));
  excess->GetChartDefine()->SetChartSize(60, 60, 60, 60);
  excess.Add(50, 50, {{}, {1, 1, 2}});
  ASSERT_TRUE(excess->Rebuild());
  DrawScene other(100, 100);
  other.Draw(excess.get());
  EXPECT_EQ(other.At(62, 62), kItemColours[3]);
  EXPECT_EQ(other.At(38, 62), kItemColours[4]);
  EXPECT_EQ(other.At(50, 35), kWhite);
}

TEST(ChartDrawerTest, DrawsNothingItCannotDrawSoundly) {
  struct Case {
    const char* what;
    std::function<KyChartDefine*()> define;
    Rows row;
    std::function<void(DrawScene&)> before;
  };
  const Case cases[] = {
      {"a layer without a definition", [] { return nullptr; }, {{1, 2}}, nullptr},
      {"an unknown pie draw type", [] { return MakeDefine<KyPieChartDefine>(3); }, {{1, 2}}, nullptr},
      {"an unknown bubble draw type", [] { return MakeDefine<KyBubbleChartDefine>(-1); }, {{1, 2}}, nullptr},
      {"a pie series summing to 0", [] { return MakeDefine<KyPieChartDefine>(2); }, {{0, 0, 0}}, nullptr},
      {"series beyond the definition's", [] { return MakeDefine<KyPieChartDefine>(1); }, {{}, {}, {4, 5}}, nullptr},
      {"bubbles beyond the definition's series", [] { return MakeDefine<KyBubbleChartDefine>(1); }, {{}, {}, {7, 9}},
       nullptr},
      {"any figure once the abort flag is up", [] { return MakeDefine<KyBubbleChartDefine>(0); }, {{1, 2}},
       [](DrawScene& s) { s.Abort() = true; }},
  };
  for (const Case& c : cases) {
    ChartLayer layer(c.define());
    layer.Add(50, 50, c.row);
    layer->Rebuild();
    DrawScene scene(100, 100);
    if (c.before) c.before(scene);
    scene.Draw(layer.get());
    EXPECT_TRUE(Blank(scene)) << c.what;
  }
}

// Sizes are pixels: the same figure is as large at any scale, and a figure
// far outside the view draws nothing inside it.
TEST(ChartDrawerTest, FiguresKeepTheirPixelSizeAtAnyScale) {
  for (const double unitsAcross : {100.0, 1.0, 100000.0}) {
    ChartLayer layer(MakeDefine<KyBubbleChartDefine>(0));
    layer->GetChartDefine()->SetChartSize(20, 20, 20, 20);
    layer.Add(unitsAcross / 2, unitsAcross / 2, {{5}});
    layer.Add(unitsAcross * 1e6, 0, {{5}});
    ASSERT_TRUE(layer->Rebuild());
    DrawScene scene(100, 100, 0, 0, unitsAcross, unitsAcross);
    scene.Draw(layer.get());
    int box[4];
    scene.Canvas().InkBox(kWhite, box);
    EXPECT_NEAR(box[2] - box[0] + 1, 20, 1) << unitsAcross;
    EXPECT_NEAR(box[3] - box[1] + 1, 20, 1) << unitsAcross;
  }
}

}  // namespace
}  // namespace kytest
