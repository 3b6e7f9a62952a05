// What the figures of a chart layer share: size limits in pixels, the series
// (captions and symbols per value) and the chart's draw type. A chart layer
// owns its definition; the definition owns its series.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/charts/KyChartSeries.h"

class KyChartDefine {
 public:
  // KyChartTypeEnum.
  static constexpr std::int32_t kPie = 0;
  static constexpr std::int32_t kBubble = 1;

  virtual ~KyChartDefine();
  KyChartDefine(const KyChartDefine&) = delete;
  KyChartDefine& operator=(const KyChartDefine&) = delete;

  void SetChartSize(std::int32_t widthMin, std::int32_t widthMax, std::int32_t heightMin, std::int32_t heightMax);
  std::int32_t GetWidthMin() const { return nWidthMin_; }
  std::int32_t GetWidthMax() const { return nWidthMax_; }
  std::int32_t GetHeightMin() const { return nHeightMin_; }
  std::int32_t GetHeightMax() const { return nHeightMax_; }

  void SetName(const std::string& name) { strName_ = name; }
  const std::string& GetName() const { return strName_; }

  // Appends series, which the definition owns from then on; null is ignored.
  void AddSeries(KyChartSeries* series);
  void ClearSeries() { series_.clear(); }
  int GetSeriesCount() const { return static_cast<int>(series_.size()); }
  // Null outside the list.
  const KyChartSeries* GetSeries(int s) const;
  // Item i of series s; null when either is outside its list.
  const KyChartSeriesItem* GetItem(int s, int i) const;
  // The items of all series together.
  int GetItemCount() const;

  std::int32_t GetChartType() const { return nChartType_; }
  // Pie: 0 plain, 1 gradient, 2 3D; bubble: 0 plain, 1 ball, 2 gradient.
  // Stored as given.
  void SetDrawType(std::int32_t type) { nDrawType_ = type; }
  std::int32_t GetDrawType() const { return nDrawType_; }

 protected:
  explicit KyChartDefine(std::int32_t chartType) : nChartType_(chartType) {}

 private:
  std::int32_t nWidthMin_ = 10;
  std::int32_t nWidthMax_ = 100;
  std::int32_t nHeightMin_ = 10;
  std::int32_t nHeightMax_ = 100;
  std::string strName_;
  std::vector<std::unique_ptr<KyChartSeries>> series_;  // owned, in order
  std::int32_t nChartType_;
  std::int32_t nDrawType_ = 0;
};
