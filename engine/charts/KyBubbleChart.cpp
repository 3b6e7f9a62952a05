/*
 * Sizes a bubble figure's values one by one and then ranks them by width; sizes_ and order_ share
 * one flat numbering that runs on across the series.
 */
#include "engine/charts/KyBubbleChart.h"

#include <algorithm>

void KyBubbleChart::UpdateLayout(const KyChartDefine* define, double valueMin, double valueMax,
                                 const std::vector<double>*, const std::vector<double>*, double, double) {
  sizes_.clear();
  order_.clear();
  nMaxWidth_ = nMaxHeight_ = 0;
  if (!define) return;
  std::vector<std::int32_t> widths;
  for (const std::vector<double>& series : values_)
    for (double v : series) {
      const Size size = Interpolate(define, v, valueMin, valueMax);
      sizes_.push_back(size);
      widths.push_back(size.width);
      nMaxWidth_ = std::max(nMaxWidth_, size.width);
      nMaxHeight_ = std::max(nMaxHeight_, size.height);
    }
  // Widest first, so that smaller bubbles are painted over larger ones.
  order_ = OrderByWidth(widths);
}
