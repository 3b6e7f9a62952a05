/*
 * Hands each draw of a chart layer to the painter its set holds for that chart type, along with
 * the point buffer shared by the base class.
 */
#include "engine/drawers/KyChartLayerDrawer.h"

#include "engine/drawers/KyChartPainterSet.h"
#include "engine/layers/KyChartLayer.h"

KyChartLayerDrawer::KyChartLayerDrawer(KyClipper* pointBuffer)
    : KyLayerDrawer(pointBuffer, kKyLayerChart), pPainterSet_(std::make_unique<KyChartPainterSet>()) {}

KyChartLayerDrawer::~KyChartLayerDrawer() = default;

void KyChartLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                              const bool* abort) {
  // A layer of another class casts to null, for which FindForLayer returns null, so nothing is
  // drawn.
  auto* chartLayer = dynamic_cast<KyChartLayer*>(layer);
  if (KyChartPainter* painter = pPainterSet_->FindForLayer(chartLayer))
    painter->Draw(chartLayer, surface, view, pPointBuffer_, abort);
}
