/*
 * Points a bubble chart legend element at the engine layer behind an IChartLayer.
 */
#include "control/automation/BubbleChartLegendElement.h"

HRESULT BubbleChartLegendElement::SetChartLayer(IChartLayer* pLayer) {
  return Put([&](KyBubbleChartLegendElement& e) { e.SetChartLayer(KyChartLayerBehind(pLayer)); });
}
