// A bubble figure: one bubble per value (over all series in order) about
// the figure's point, sized from the value against the layer's smallest and
// largest value.
#pragma once

#include "engine/charts/KyChart.h"

class KyBubbleChart : public KyChart {
 public:
  explicit KyBubbleChart(std::uint32_t id) : KyChart(id, 1) {}

  // Sizes of every value over [valueMin, valueMax]; the order: value indexes
  // by decreasing width.
  void UpdateLayout(const KyChartDefine* define, double valueMin, double valueMax,
                    const std::vector<double>* seriesSumMin, const std::vector<double>* seriesSumMax, double sumMin,
                    double sumMax) override;

  const std::vector<std::int32_t>& GetOrder() const { return order_; }
  const std::vector<Size>& GetSizes() const { return sizes_; }

 private:
  std::vector<std::int32_t> order_;  // flat value indexes in drawing order
  std::vector<Size> sizes_;          // per value, all series in order
};
