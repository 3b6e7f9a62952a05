// A pie figure: one pie per series about the figure's point, sized from the
// series' sum against the layer's smallest and largest sums; its slices
// sweep each value's share of 360 degrees.
#pragma once

#include "engine/charts/KyChart.h"

class KyPieChart : public KyChart {
 public:
  struct PieSize {
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;  // 3D wall height, pixels
  };

  explicit KyPieChart(std::uint32_t id) : KyChart(id, 0) {}

  // Per series s: angles value / sum * 360 (a series summing to 0 gives
  // angles that are not numbers, which the painters pass over); the size of
  // the sum over [sumMin, sumMax]; the depth the widest size so far over the
  // width limit times the 3D height. The order: series by decreasing width.
  void UpdateLayout(const KyChartDefine* define, double valueMin, double valueMax,
                    const std::vector<double>* seriesSumMin, const std::vector<double>* seriesSumMax, double sumMin,
                    double sumMax) override;

  const std::vector<std::vector<double>>& GetAngles() const { return angles_; }
  const std::vector<std::int32_t>& GetOrder() const { return order_; }
  const std::vector<PieSize>& GetSizes() const { return sizes_; }

 private:
  std::vector<std::vector<double>> angles_;  // per series, degrees per value
  std::vector<std::int32_t> order_;          // series indexes in drawing order
  std::vector<PieSize> sizes_;               // per series
};
