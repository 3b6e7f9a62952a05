/*
 * Holds the arithmetic the chart kinds share: mapping a quantity to a pixel size, ranking sizes by
 * width, and turning a flat value index into series and item. The layouts use the first two, the
 * bubble painter the third.
 */
#include "engine/charts/KyChart.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/charts/KyChartDefine.h"

namespace {

// Truncation toward zero of a size, kept in the 32-bit range.
std::int32_t TruncateSize(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::trunc(v);
  // Casting a double outside the 32-bit range is undefined, so the clamp must come first.
  v = std::clamp(v, -2147483647.0, 2147483647.0);
  return static_cast<std::int32_t>(v);
}

}  // namespace

KyChart::KyChart(std::uint32_t id, std::int32_t chartType) : KyMapItem(id), nChartType_(chartType) {
  SetEmptyBox(box_);
}

void KyChart::SetPosition(const KyPoint2D& p) {
  position_ = p;
  box_.xmin = box_.xmax = static_cast<float>(p.x);
  box_.ymin = box_.ymax = static_cast<float>(p.y);
}

bool KyChart::FindSeriesItem(std::int32_t flatIndex, std::int32_t* series, std::int32_t* item) const {
  std::int32_t s = -1;
  std::int32_t i = -1;
  // With series of 3 and 2 values, index 4 leaves 4 - 3 = 1 after the first series and so gives
  // series 1, item 1.
  std::int64_t remaining = flatIndex;
  if (remaining >= 0) {
    for (std::size_t k = 0; k < values_.size(); ++k) {
      const auto n = static_cast<std::int64_t>(values_[k].size());
      if (remaining < n) {
        s = static_cast<std::int32_t>(k);
        i = static_cast<std::int32_t>(remaining);
        break;
      }
      remaining -= n;
    }
  }
  if (series) *series = s;
  if (item) *item = i;
  return s >= 0;
}

KyChart::Size KyChart::Interpolate(const KyChartDefine* define, double q, double lo, double hi) {
  const double wMin = define->GetWidthMin();
  const double hMin = define->GetHeightMin();
  const double span = hi - lo;
  // Written as a negated comparison so that a span that is not a number also takes the smallest
  // size.
  if (!(std::fabs(span) >= 1e-8) || !std::isfinite(span) || !std::isfinite(q))
    return {TruncateSize(wMin), TruncateSize(hMin)};
  // For widths 10 to 100, q = 30 in [0, 120] gives t = 0.25 and 90 * 0.25 + 10 = 32.5, cut to 32.
  // t is not clamped, so a q outside the range goes past the limits.
  const double t = (q - lo) / span;
  return {TruncateSize((define->GetWidthMax() - wMin) * t + wMin),
          TruncateSize((define->GetHeightMax() - hMin) * t + hMin)};
}

std::vector<std::int32_t> KyChart::OrderByWidth(const std::vector<std::int32_t>& widths) {
  std::vector<std::int32_t> order(widths.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return widths[a] > widths[b]; });
  return order;
}
