// A layer of chart figures, filled by the host, drawn by its chart
// definition; it has none until the client sets one.
//
// The chart definition itself (with SetChartDefine, which replaces and
// deletes the held one, and Rebuild) comes with the chart definitions; until
// then the layer holds none and reports chart type 99.
#pragma once

#include <cstdint>

#include "engine/layers/KyLayer.h"

class KyChartDefine;

class KyChartLayer : public KyLayer {
 public:
  // The type a layer without a chart definition reports.
  static constexpr std::int32_t kNoChartType = 99;

  KyChartLayer(const std::string& name, KyMapAccess* access) : KyLayer(kKyLayerChart, name, access) {}

  KyChartDefine* GetChartDefine() const { return pChartDefine_; }
  // kNoChartType while the layer has no definition.
  std::int32_t GetChartType() const { return kNoChartType; }

 private:
  KyChartDefine* pChartDefine_ = nullptr;  // owned once set; null at start
};
