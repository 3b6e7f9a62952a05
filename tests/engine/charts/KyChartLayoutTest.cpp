// Chart definitions, series and the figures' layout by the layer's Rebuild:
// sizes against the layer-wide ranges, pie angles, depths and orders, the
// flat value index, and the degenerate rows and ranges that must not give
// undefined sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/symbols/KyLineSymbol.h"
#include "tests/engine/charts/KyChartFixture.h"

namespace kytest {
namespace {

std::pair<int, int> SizeOf(const KyBubbleChart* figure, int k) {
  return {figure->GetSizes()[k].width, figure->GetSizes()[k].height};
}

TEST(ChartLayoutTest, BubblesScaleFromTheSmallestToTheLargestValueOfTheLayer) {
  ChartLayer layer(MakeDefine<KyBubbleChartDefine>(0));
  auto* a = static_cast<KyBubbleChart*>(layer.Add(0, 0, {{0, 50, 100}}));
  auto* b = static_cast<KyBubbleChart*>(layer.Add(5, 5, {{25}, {75}}));
  ASSERT_TRUE(layer->Rebuild());
  EXPECT_EQ(SizeOf(a, 0), std::make_pair(10, 10));
  EXPECT_EQ(SizeOf(a, 1), std::make_pair(55, 55));
  EXPECT_EQ(SizeOf(a, 2), std::make_pair(100, 100));
  EXPECT_EQ(a->GetOrder(), (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(SizeOf(b, 0), std::make_pair(32, 32));  // 90 x 0.25 + 10, truncated
  EXPECT_EQ(SizeOf(b, 1), std::make_pair(77, 77));
  EXPECT_EQ(a->GetMaxWidth(), 100);

  // All values equal, or all negative.
  for (const Rows& rows : {Rows{{7, 7}, {7}}, Rows{{-8, -2}, {-5}}}) {
    ChartLayer other(MakeDefine<KyBubbleChartDefine>(0));
    auto* f = static_cast<KyBubbleChart*>(other.Add(0, 0, rows));
    ASSERT_TRUE(other->Rebuild());
    if (rows[0][0] == 7) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(SizeOf(f, k), std::make_pair(10, 10));
    } else {
      EXPECT_EQ(SizeOf(f, 0), std::make_pair(10, 10));    // -8 is the smallest
      EXPECT_EQ(SizeOf(f, 1), std::make_pair(100, 100));  // -2 the largest, not 0
    }
  }
}

TEST(ChartLayoutTest, PiesScaleBySeriesSumsWithAnglesDepthsAndOrder) {
  ChartLayer layer(MakeDefine<KyPieChartDefine>(2));
  auto* small = static_cast<KyPieChart*>(layer.Add(0, 0, {{10, 20}, {20, 40}}));  // sums 30 and 60
  auto* mixed = static_cast<KyPieChart*>(layer.Add(0, 0, {{1, 1, 2}, {30}}));
  ASSERT_TRUE(layer->Rebuild());
  // sumMin 4 (mixed, series 0), sumMax 60.
  ASSERT_EQ(small->GetSizes().size(), 2u);
  EXPECT_EQ(small->GetSizes()[1].width, 100);
  EXPECT_EQ(small->GetOrder(), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(mixed->GetAngles()[0], (std::vector<double>{90, 90, 180}));
  EXPECT_EQ(mixed->GetAngles()[1], (std::vector<double>{360}));

  // The Part's case: sums 30 and 60 as the whole range.
  ChartLayer exact(MakeDefine<KyPieChartDefine>(2));
  auto* pie = static_cast<KyPieChart*>(exact.Add(0, 0, {{10, 20}, {20, 40}}));
  ASSERT_TRUE(exact->Rebuild());
  EXPECT_EQ(pie->GetSizes()[0].width, 10);
  EXPECT_EQ(pie->GetSizes()[1].width, 100);
  EXPECT_EQ(pie->GetSizes()[0].depth, 1);   // 10 / 100 x 10
  EXPECT_EQ(pie->GetSizes()[1].depth, 10);  // the widest so far, 100
  EXPECT_EQ(pie->GetOrder(), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(pie->GetMaxWidth(), 100);
  EXPECT_EQ(pie->GetMaxHeight(), 100);
}

// Rows and limits that divide by zero or hold no number: sizes stay defined.
TEST(ChartLayoutTest, DegenerateRowsAndLimitsGiveDefinedSizes) {
  ChartLayer layer(MakeDefine<KyPieChartDefine>(0));
  layer->GetChartDefine()->SetChartSize(10, 0, 10, 0);  // width limit 0: no walls rather than a division by 0
  auto* zeros = static_cast<KyPieChart*>(layer.Add(0, 0, {{0, 0, 0}, {2, std::nan("")}}));
  ASSERT_TRUE(layer->Rebuild());
  for (double a : zeros->GetAngles()[0]) EXPECT_FALSE(std::isfinite(a)) << "a series summing to 0";
  for (const auto& size : zeros->GetSizes()) {
    EXPECT_EQ(size.depth, 0);
    EXPECT_GE(size.width, 0);
  }
  EXPECT_EQ(zeros->GetSizes()[1].width, 10) << "a sum that is no number takes the smallest size";

  // A definition without series: every size is the smallest.
  auto* bare = new KyBubbleChartDefine();
  ChartLayer noSeries(bare);
  auto* f = static_cast<KyBubbleChart*>(noSeries.Add(0, 0, {{1, 2}}));
  ASSERT_TRUE(noSeries->Rebuild());
  EXPECT_EQ(SizeOf(f, 0), std::make_pair(10, 10));
  EXPECT_EQ(SizeOf(f, 1), std::make_pair(10, 10));
}

// A figure's extent is its position: pixel sizes have no extent in map
// units, and must not widen the layer's (full extent, first zoom).
TEST(ChartLayoutTest, TheLayersExtentIsTheFiguresPositions) {
  ChartLayer layer(MakeDefine<KyPieChartDefine>(0));
  EXPECT_TRUE(layer->Rebuild()) << "no figures";
  EXPECT_TRUE(IsEmptyBox(*layer->GetExtent()));
  layer.Add(0.5, 1.5, {{1, 2}});
  layer.Add(2.5, -1.0, {{3}});
  ASSERT_TRUE(layer->Rebuild());
  const KyFloatBox& box = *layer->GetExtent();
  EXPECT_EQ(box.xmin, 0.5f);
  EXPECT_EQ(box.xmax, 2.5f);
  EXPECT_EQ(box.ymin, -1.0f);
  EXPECT_EQ(box.ymax, 1.5f);
}

TEST(ChartLayoutTest, FindSeriesItemCountsAcrossSeries) {
  KyBubbleChart figure(1);
  figure.AddSeries({1, 2});
  figure.AddSeries({3, 4, 5});
  struct Case {
    int flat, series, item;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 1, 1}, Case{4, 1, 2}, Case{5, -1, -1},
                        Case{-1, -1, -1}}) {
    std::int32_t s = 7;
    std::int32_t i = 7;
    EXPECT_EQ(figure.FindSeriesItem(c.flat, &s, &i), c.series >= 0) << c.flat;
    EXPECT_EQ(s, c.series) << c.flat;
    EXPECT_EQ(i, c.item) << c.flat;
  }
}

TEST(ChartLayoutTest, TheLayerOwnsOneDefinitionAtATime) {
  ChartLayer layer(nullptr);
  EXPECT_EQ(layer->GetChartType(), KyChartLayer::kNoChartType);
  EXPECT_FALSE(layer->Rebuild());
  auto* pie = new KyPieChartDefine();
  layer->SetChartDefine(pie);
  EXPECT_EQ(layer->GetChartType(), KyChartDefine::kPie);
  layer->SetChartDefine(pie);  // the one held: kept, not deleted
  EXPECT_EQ(layer->GetChartDefine(), pie);
  layer->SetChartDefine(new KyBubbleChartDefine());  // deletes the pie
  EXPECT_EQ(layer->GetChartType(), KyChartDefine::kBubble);
}

TEST(ChartLayoutTest, DefinitionsStartWithTheirLimitsAndSeriesCloneEverySetting) {
  KyPieChartDefine pie;
  EXPECT_EQ(pie.GetWidthMin(), 10);
  EXPECT_EQ(pie.GetWidthMax(), 100);
  EXPECT_EQ(pie.GetHeightMin(), 10);
  EXPECT_EQ(pie.GetHeightMax(), 100);
  EXPECT_EQ(pie.GetStartAngle(), 0.0f);
  EXPECT_EQ(pie.GetHeight3D(), 10);
  EXPECT_EQ(pie.GetDrawType(), 0);
  EXPECT_EQ(KyBubbleChartDefine().GetChartType(), KyChartDefine::kBubble);

  KyChartSeries series;
  series.SetTitle("t");
  auto* line = new KyLineSymbol(RGB(1, 2, 3), 3, 1, 200);
  line->SetDashPattern("4 2");
  line->SetRoundingEnd(true);
  series.Add("x", new KyFillSymbol(RGB(9, 8, 7), 100, true), line);
  std::unique_ptr<KyChartSeries> copy(series.Clone());
  EXPECT_EQ(copy->GetTitle(), "t");
  ASSERT_EQ(copy->GetItemCount(), 1);
  const KyChartSeriesItem* item = copy->GetItem(0);
  EXPECT_EQ(item->strAlias, "x");
  EXPECT_NE(item->pLine.get(), line);
  EXPECT_EQ(item->pFill->GetColor(), RGB(9, 8, 7));
  EXPECT_TRUE(item->pFill->GetHollow());
  std::string dashes;
  item->pLine->GetDashPattern(&dashes);
  EXPECT_EQ(dashes, "4.0 2.0");
  EXPECT_TRUE(item->pLine->GetRoundingEnd());
  EXPECT_EQ(copy->GetItem(1), nullptr);
  pie.AddSeries(copy.release());
  EXPECT_EQ(pie.GetItem(0, 0)->strAlias, "x");
  EXPECT_EQ(pie.GetItem(1, 0), nullptr);
  EXPECT_EQ(pie.GetItemCount(), 1);
  pie.ClearSeries();
  EXPECT_EQ(pie.GetSeriesCount(), 0);
}

}  // namespace
}  // namespace kytest
