// Reference images of chart layers in each of the six styles, each with the
// same four rows: an ordinary row, a row with a series of zeros, a row with
// one dominant value and a row with negative values; and the legend keys.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/drawers/KyBubbleChartPainter.h"
#include "engine/drawers/KyPieChartPainter.h"
#include "tests/engine/charts/KyChartFixture.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

// Square images: the view fits the map into a square of the window's smaller
// side, so a square window shows map units as pixels.
constexpr int kW = 240;
constexpr int kH = 240;

struct StyleCase {
  const char* name;
  bool pie;
  int drawType;
};

std::ostream& operator<<(std::ostream& os, const StyleCase& c) { return os << c.name; }

// Map units are pixels; the rows stand in a square, read like text.
void AddRows(ChartLayer& layer) {
  layer.Add(60, 180, {{6, 4, 2}, {3, 3}});   // ordinary
  layer.Add(180, 180, {{0, 0, 0}, {5, 3}});  // series 0 sums to 0: only series 1 shows
  layer.Add(60, 60, {{24, 1, 1}, {4, 4}});   // one value dominates
  layer.Add(180, 60, {{9, -3, 6}, {-2, -1}});  // negative values
}

class ChartStyleVisualTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(ChartStyleVisualTest, FourRows) {
  const StyleCase& c = GetParam();
  KyChartDefine* define = c.pie ? static_cast<KyChartDefine*>(MakeDefine<KyPieChartDefine>(c.drawType))
                                : static_cast<KyChartDefine*>(MakeDefine<KyBubbleChartDefine>(c.drawType));
  define->SetChartSize(20, 90, 14, 60);
  if (c.pie) static_cast<KyPieChartDefine*>(define)->SetStartAngle(-90);
  ChartLayer layer(define);
  AddRows(layer);
  ASSERT_TRUE(layer->Rebuild());
  DrawScene scene(kW, kH, 0, 0, kW, kH);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference(std::string("chart-") + c.name, scene.Canvas().View(), 0));
}

INSTANTIATE_TEST_SUITE_P(Styles, ChartStyleVisualTest,
                         ::testing::Values(StyleCase{"pie-plain", true, 0}, StyleCase{"pie-gradient", true, 1},
                                           StyleCase{"pie-3d", true, 2}, StyleCase{"bubble-plain", false, 0},
                                           StyleCase{"bubble-ball", false, 1},
                                           StyleCase{"bubble-gradient", false, 2}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// The legend keys: the pie of five equal slices in the three styles with
// leader captions (start 200: the mid angles 236, 308, 380, 452 and 524, the
// last one facing left), and the bubble pair "Max" / "Min".
TEST(ChartVisualTest, LegendKeys) {
  DrawScene scene(480, 220);
  KyDrawingSurface* surface = &scene.Canvas().S();
  std::unique_ptr<KyPieChartDefine> pie(MakeDefine<KyPieChartDefine>(0));
  pie->SetStartAngle(200);
  pie->SetChartSize(10, 100, 10, 60);
  KyPieChartPainter::DrawLegendPlainPie(80, 60, 60, 60, pie.get(), surface);
  KyPieChartPainter::DrawLegendGradientPie(240, 60, 60, 60, pie.get(), surface);
  KyPieChartPainter::DrawLegend3DPie(400, 55, 60, 60, pie.get(), surface);
  std::unique_ptr<KyBubbleChartDefine> bubbles(MakeDefine<KyBubbleChartDefine>(0));
  bubbles->SetChartSize(10, 70, 10, 70);
  KyBubbleChartPainter::DrawLegendBubbles(240, 150, 0, 0, bubbles.get(), surface);
  // Captions are text: glyph edges may differ slightly between font renderer builds.
  EXPECT_TRUE(KyMatchesReference("chart-legend-keys", scene.Canvas().View(), 8));
}

}  // namespace
}  // namespace kytest
