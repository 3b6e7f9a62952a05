// A series of a chart definition: a title and, per value, a caption with a
// fill and a line symbol.
#pragma once

#include <string>
#include <vector>

#include "engine/charts/KyChartSeriesItem.h"

class KyChartSeries {
 public:
  KyChartSeries() = default;
  KyChartSeries(const KyChartSeries&) = delete;
  KyChartSeries& operator=(const KyChartSeries&) = delete;

  void SetTitle(const std::string& title) { strTitle_ = title; }
  const std::string& GetTitle() const { return strTitle_; }

  // Appends an item; the series owns both symbols (null symbols are replaced
  // by the defaults of a new fill and line symbol).
  void Add(const std::string& alias, KyFillSymbol* fill, KyLineSymbol* line);
  // Deletes both symbols of every item.
  void ClearItems() { items_.clear(); }
  // The title and, per item, the alias and copies of both symbols with every
  // setting (the line's dash pattern and round caps included).
  KyChartSeries* Clone() const;

  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Null outside the list.
  const KyChartSeriesItem* GetItem(int i) const;

 private:
  std::string strTitle_;
  std::vector<KyChartSeriesItem> items_;
};
