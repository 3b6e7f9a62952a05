/*
 * Holds the layer's chart definition and lays out its figures by it. Rebuild goes over the figures
 * twice: each layout needs the ranges of the whole layer, so these must be complete before the
 * first UpdateLayout, and the set's extent is recomputed last. Nothing here waits for the
 * renderer.
 */
#include "engine/layers/KyChartLayer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "engine/charts/KyChart.h"
#include "engine/charts/KyChartDefine.h"

KyChartLayer::~KyChartLayer() { delete pChartDefine_; }

void KyChartLayer::SetChartDefine(KyChartDefine* define) {
  // Without this test the definition passed in would be deleted and then kept.
  if (define == pChartDefine_) return;
  delete pChartDefine_;
  pChartDefine_ = define;
}

std::int32_t KyChartLayer::GetChartType() const {
  return pChartDefine_ ? pChartDefine_->GetChartType() : kNoChartType;
}

bool KyChartLayer::Rebuild() {
  if (!pChartDefine_) return false;
  KyMapAccess* access = GetAccess();
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!set) return true;

  constexpr double kHighest = std::numeric_limits<double>::max();
  const std::size_t seriesCount = static_cast<std::size_t>(pChartDefine_->GetSeriesCount());
  std::vector<double> seriesSumMin(seriesCount, kHighest);
  // Starts from -kHighest, not numeric_limits::min(), which is the smallest positive normal double
  // and would hide a negative maximum.
  std::vector<double> seriesSumMax(seriesCount, -kHighest);
  double valueMin = kHighest;
  double valueMax = -kHighest;
  std::vector<KyChart*> figures;
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    auto* figure = dynamic_cast<KyChart*>(item);
    if (!figure) continue;
    figures.push_back(figure);
    const auto& values = figure->GetSeriesValues();
    for (std::size_t s = 0; s < seriesCount; ++s) {
      // A figure that lacks this series counts with a sum of 0. With one figure holding {2, 3} and
      // {10} and another only {4, 5}, the sums of series 0 run from 5 to 9, those of series 1 from
      // 0 to 10, and the values from 2 to 10.
      double sum = 0;
      if (s < values.size())
        for (double v : values[s]) {
          sum += v;
          if (v < valueMin) valueMin = v;
          if (v > valueMax) valueMax = v;
        }
      if (sum < seriesSumMin[s]) seriesSumMin[s] = sum;
      if (sum > seriesSumMax[s]) seriesSumMax[s] = sum;
    }
  }
  double sumMin = kHighest;
  double sumMax = -kHighest;
  for (std::size_t s = 0; s < seriesCount; ++s) {
    sumMin = std::min(sumMin, seriesSumMin[s]);
    sumMax = std::max(sumMax, seriesSumMax[s]);
  }
  // Without a value (no series, no figures, nothing but non-numbers) the
  // ranges are empty rather than running from the largest double down.
  if (valueMin > valueMax) valueMin = valueMax = 0;
  if (sumMin > sumMax) sumMin = sumMax = 0;

  for (KyChart* figure : figures)
    figure->UpdateLayout(pChartDefine_, valueMin, valueMax, &seriesSumMin, &seriesSumMax, sumMin, sumMax);
  set->UpdateExtent();
  return true;
}
