/*
 * Binds the pie key to the engine layer behind pLayer.
 */
#include "control/automation/PieChartLegendElement.h"

HRESULT PieChartLegendElement::SetChartLayer(IChartLayer* pLayer) {
  return Put([&](KyPieChartLegendElement& e) { e.SetChartLayer(KyChartLayerBehind(pLayer)); });
}
