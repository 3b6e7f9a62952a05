/*
 * Stores the size limits and owns the series of a chart definition. The lookups return null for an
 * index outside the list, which lets painters skip values that have no symbols.
 */
#include "engine/charts/KyChartDefine.h"

KyChartDefine::~KyChartDefine() = default;

void KyChartDefine::SetChartSize(std::int32_t widthMin, std::int32_t widthMax, std::int32_t heightMin,
                                 std::int32_t heightMax) {
  nWidthMin_ = widthMin;
  nWidthMax_ = widthMax;
  nHeightMin_ = heightMin;
  nHeightMax_ = heightMax;
}

void KyChartDefine::AddSeries(KyChartSeries* series) {
  // The unique_ptr takes over the raw pointer, so the caller must neither delete it nor add it
  // twice.
  if (series) series_.emplace_back(series);
}

const KyChartSeries* KyChartDefine::GetSeries(int s) const {
  return s >= 0 && s < GetSeriesCount() ? series_[s].get() : nullptr;
}

const KyChartSeriesItem* KyChartDefine::GetItem(int s, int i) const {
  const KyChartSeries* series = GetSeries(s);
  return series ? series->GetItem(i) : nullptr;
}

int KyChartDefine::GetItemCount() const {
  int n = 0;
  for (const auto& series : series_) n += series->GetItemCount();
  return n;
}
