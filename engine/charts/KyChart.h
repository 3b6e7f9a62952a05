// Root of the chart figures: one row of a chart layer, its values per series
// at a map position. Rebuild of the layer lays every figure out (UpdateLayout)
// from the layer-wide value ranges: pixel sizes, pie angles and the drawing
// order, which the chart painters draw as they are.
//
// The extent of a figure is its position: its sizes are pixels, which have
// no extent in map units whatever the scale.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types/KyMapItem.h"
#include "core/types/KyPoint2D.h"

class KyChartDefine;

class KyChart : public KyMapItem {
 public:
  struct Size {
    std::int32_t width;
    std::int32_t height;
  };

  const KyFloatBox* GetExtent() const override { return &box_; }
  bool Load() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }
  bool HitTest(double, double, const KyViewTransform&, KyClipper&) override { return false; }

  // Sizes, angles and order from the layer-wide ranges; see the kinds.
  virtual void UpdateLayout(const KyChartDefine* define, double valueMin, double valueMax,
                            const std::vector<double>* seriesSumMin, const std::vector<double>* seriesSumMax,
                            double sumMin, double sumMax) = 0;

  std::int32_t GetChartType() const { return nChartType_; }
  // Appends one series of values.
  void AddSeries(const std::vector<double>& values) { values_.push_back(values); }
  const std::vector<std::vector<double>>& GetSeriesValues() const { return values_; }
  // Also makes the position the figure's extent.
  void SetPosition(const KyPoint2D& p);
  const KyPoint2D& GetPosition() const { return position_; }
  std::int32_t GetMaxWidth() const { return nMaxWidth_; }
  std::int32_t GetMaxHeight() const { return nMaxHeight_; }

  // The series and the place in it of the flatIndex-th value, counting the
  // values of all series in order from 0. False, both -1, when there is no
  // such value.
  bool FindSeriesItem(std::int32_t flatIndex, std::int32_t* series, std::int32_t* item) const;

  // The size of a quantity q in the range [lo, hi] between the definition's
  // limits: the smallest size when the range is empty (or not a number), and
  // for a q that is not a number.
  static Size Interpolate(const KyChartDefine* define, double q, double lo, double hi);

 protected:
  KyChart(std::uint32_t id, std::int32_t chartType);

  // The indexes 0..n-1 of sizes by decreasing width, equal widths by index.
  static std::vector<std::int32_t> OrderByWidth(const std::vector<std::int32_t>& widths);

  std::vector<std::vector<double>> values_;  // per series, in the order added
  KyFloatBox box_;                           // the position, as floats
  KyPoint2D position_{0, 0};                 // map units
  std::int32_t nMaxWidth_ = 0;               // pixels
  std::int32_t nMaxHeight_ = 0;

 private:
  std::int32_t nChartType_;  // KyChartDefine::kPie or kBubble
};
