/*
 * Lays out a pie figure in one pass over its series: slice angles, then the pie's size from the
 * series' sum, then its wall depth. Angles, sizes and order are all indexed by series.
 */
#include "engine/charts/KyPieChart.h"

#include <algorithm>
#include <cmath>

#include "engine/charts/KyChartDefine.h"
#include "engine/charts/KyPieChartDefine.h"

void KyPieChart::UpdateLayout(const KyChartDefine* define, double, double, const std::vector<double>*,
                              const std::vector<double>*, double sumMin, double sumMax) {
  angles_.clear();
  sizes_.clear();
  order_.clear();
  nMaxWidth_ = nMaxHeight_ = 0;
  if (!define) return;
  // Any other kind of definition has no 3D height, so its pies get depth 0.
  const auto* pie = dynamic_cast<const KyPieChartDefine*>(define);
  const double height3D = pie ? pie->GetHeight3D() : 0;
  const double widthMax = define->GetWidthMax();
  std::vector<std::int32_t> widths;
  std::int32_t widest = 0;
  for (const std::vector<double>& series : values_) {
    double sum = 0;
    for (double v : series) sum += v;
    std::vector<double>& angles = angles_.emplace_back();
    // Values 1, 1 and 2 sum to 4 and sweep 90, 90 and 180 degrees.
    for (double v : series) angles.push_back(v / sum * 360.0);
    const Size size = Interpolate(define, sum, sumMin, sumMax);
    // The running maximum makes depth depend on series order: with a width limit of 100 and a 3D
    // height of 10, widths 55 then 30 both give depth 5.
    widest = sizes_.empty() ? size.width : std::max(widest, size.width);
    // A width limit of 0 would divide by zero: no walls then.
    const double depth = widthMax > 0 ? std::trunc(widest / widthMax * height3D) : 0;
    sizes_.push_back({size.width, size.height,
                      std::isfinite(depth) ? static_cast<std::int32_t>(std::clamp(depth, -1e9, 1e9)) : 0});
    widths.push_back(size.width);
    nMaxWidth_ = std::max(nMaxWidth_, size.width);
    nMaxHeight_ = std::max(nMaxHeight_, size.height);
  }
  order_ = OrderByWidth(widths);
}
