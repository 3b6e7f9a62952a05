/*
 * Builds and copies the symbol items of a chart series. Add leaves no item without a fill and a
 * line, which is why Clone and the painters use both without a null check.
 */
#include "engine/charts/KyChartSeries.h"

void KyChartSeries::Add(const std::string& alias, KyFillSymbol* fill, KyLineSymbol* line) {
  KyChartSeriesItem item;
  item.strAlias = alias;
  item.pFill.reset(fill ? fill : new KyFillSymbol(0xFFFFFF, 255, false));
  item.pLine.reset(line ? line : new KyLineSymbol(0, 1, 0, 255));
  items_.push_back(std::move(item));
}

KyChartSeries* KyChartSeries::Clone() const {
  auto* copy = new KyChartSeries();
  copy->strTitle_ = strTitle_;
  for (const KyChartSeriesItem& item : items_) {
    auto* fill = new KyFillSymbol(0, 255, false);
    fill->CopyFrom(item.pFill.get());
    auto* line = new KyLineSymbol(0, 1, 0, 255);
    line->CopyFrom(item.pLine.get());
    // Add takes ownership of the new symbols; the finished copy belongs to the caller.
    copy->Add(item.strAlias, fill, line);
  }
  return copy;
}

const KyChartSeriesItem* KyChartSeries::GetItem(int i) const {
  return i >= 0 && i < GetItemCount() ? &items_[i] : nullptr;
}
