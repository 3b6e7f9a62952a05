/*
 * Creates one painter for each chart type and finds it by type code; callers borrow the pointer,
 * which is valid as long as the set lives.
 */
#include "engine/drawers/KyChartPainterSet.h"

#include "engine/drawers/KyBubbleChartPainter.h"
#include "engine/drawers/KyPieChartPainter.h"
#include "engine/layers/KyChartLayer.h"

KyChartPainterSet::KyChartPainterSet() {
  mapPainters_[0] = std::make_unique<KyPieChartPainter>();
  mapPainters_[1] = std::make_unique<KyBubbleChartPainter>();
}

KyChartPainter* KyChartPainterSet::FindForLayer(const KyChartLayer* layer) const {
  return layer ? Find(layer->GetChartType()) : nullptr;
}

KyChartPainter* KyChartPainterSet::Find(std::int32_t chartType) const {
  // Looking up with find adds no empty entry for an unknown type.
  const auto it = mapPainters_.find(chartType);
  return it == mapPainters_.end() ? nullptr : it->second.get();
}
