// Chart layers over the real "chart://" source with a definition of two
// series (three and two items, each its own colour) and rows added as the
// host adds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/KyChartMapAccess.h"
#include "engine/charts/KyBubbleChart.h"
#include "engine/charts/KyBubbleChartDefine.h"
#include "engine/charts/KyPieChart.h"
#include "engine/charts/KyPieChartDefine.h"
#include "engine/layers/KyChartLayer.h"

namespace kytest {

using Rows = std::vector<std::vector<double>>;

// The colours of the five items: series 0 items 0..2, series 1 items 0..1.
inline const COLORREF kItemColours[] = {RGB(230, 80, 60), RGB(250, 190, 40), RGB(60, 170, 90), RGB(60, 110, 220),
                                        RGB(170, 90, 200)};

inline KyChartSeries* MakeSeries(const std::vector<COLORREF>& colours, const std::string& prefix) {
  auto* series = new KyChartSeries();
  series->SetTitle(prefix);
  int n = 0;
  for (COLORREF c : colours)
    series->Add(prefix + std::to_string(n++), new KyFillSymbol(c, 255, false), new KyLineSymbol(RGB(40, 40, 40), 1, 0, 255));
  return series;
}

template <class Define>
Define* MakeDefine(int drawType) {
  auto* define = new Define();
  define->SetDrawType(drawType);
  define->AddSeries(MakeSeries({kItemColours[0], kItemColours[1], kItemColours[2]}, "a"));
  define->AddSeries(MakeSeries({kItemColours[3], kItemColours[4]}, "b"));
  return define;
}

class ChartLayer {
 public:
  explicit ChartLayer(KyChartDefine* define) {
    auto* access = new KyChartMapAccess("chart://test", nullptr);
    EXPECT_TRUE(access->Connect(nullptr));
    layer_ = std::make_unique<KyChartLayer>("chart", access);
    layer_->SetChartDefine(define);
  }
  // A row of the layer's chart type at (x, y), one vector per series.
  KyChart* Add(double x, double y, const Rows& series) {
    KyChart* figure = nullptr;
    const auto id = nNextId_++;
    if (layer_->GetChartType() == KyChartDefine::kBubble)
      figure = new KyBubbleChart(id);
    else
      figure = new KyPieChart(id);
    for (const auto& values : series) figure->AddSeries(values);
    figure->SetPosition({x, y});
    EXPECT_TRUE(layer_->GetAccess()->GetObjectSet()->Add(figure, true));
    return figure;
  }
  KyChartLayer* get() { return layer_.get(); }
  KyChartLayer* operator->() { return layer_.get(); }

 private:
  std::unique_ptr<KyChartLayer> layer_;
  std::uint32_t nNextId_ = 1;
};

}  // namespace kytest
