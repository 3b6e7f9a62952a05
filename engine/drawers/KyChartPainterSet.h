// The chart painters by chart type (0 pie, 1 bubble); owns them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/drawers/KyChartPainter.h"

class KyChartLayer;

class KyChartPainterSet {
 public:
  KyChartPainterSet();
  KyChartPainterSet(const KyChartPainterSet&) = delete;
  KyChartPainterSet& operator=(const KyChartPainterSet&) = delete;

  // The painter of the layer's chart type; null without a layer, without a
  // definition or for a type with no painter.
  KyChartPainter* FindForLayer(const KyChartLayer* layer) const;
  KyChartPainter* Find(std::int32_t chartType) const;

 private:
  std::map<std::int32_t, std::unique_ptr<KyChartPainter>> mapPainters_;
};
