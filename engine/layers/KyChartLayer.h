// A layer of chart figures, filled by the host, drawn by its chart
// definition; it has none until the client sets one.
//
// SetChartDefine and Rebuild replace what the rendering thread reads (the
// definition, the figures' sizes, angles and orders): they run only inside
// the renderer's view guard.
#pragma once

#include <cstdint>

#include "engine/layers/KyLayer.h"

class KyChartDefine;

class KyChartLayer : public KyLayer {
 public:
  // The type a layer without a chart definition reports.
  static constexpr std::int32_t kNoChartType = 99;

  KyChartLayer(const std::string& name, KyMapAccess* access) : KyLayer(kKyLayerChart, name, access) {}
  // Deletes the definition.
  ~KyChartLayer() override;

  // Keeps define and deletes the one held before; the one held already
  // changes nothing.
  void SetChartDefine(KyChartDefine* define);
  KyChartDefine* GetChartDefine() const { return pChartDefine_; }
  // The definition's chart type (0 pie, 1 bubble); kNoChartType without one.
  std::int32_t GetChartType() const;
  // Lays every live figure out from the layer-wide ranges of its values and
  // of its series' sums, then recomputes the set's extent. False, changing
  // nothing, without a definition.
  bool Rebuild();

 private:
  KyChartDefine* pChartDefine_ = nullptr;  // owned once set; null at start
};
