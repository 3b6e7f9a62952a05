/*
 * Draws a sample pie centred in the element's box, choosing the painter by the draw type of the
 * bound layer's chart. Without a surface, a layer or a pie chart definition it draws nothing.
 */
#include "engine/legends/KyPieChartLegendElement.h"

#include "engine/charts/KyPieChartDefine.h"
#include "engine/drawers/KyPieChartPainter.h"
#include "engine/layers/KyChartLayer.h"

void KyPieChartLegendElement::Draw(KyDrawingSurface* surface) {
  if (!surface || !pChartLayer_) return;
  const KyChartDefine* define = pChartLayer_->GetChartDefine();
  // The type check is what makes the downcast below valid.
  if (!define || define->GetChartType() != KyChartDefine::kPie) return;
  const auto* pie = static_cast<const KyPieChartDefine*>(define);
  const Box& b = box_;
  const std::int32_t cx = b.left + b.width / 2, cy = b.top + b.height / 2;
  // A box 42 wide with margins of 1 gives 20.
  const std::int32_t halfWidth = (b.width - margins_.left - margins_.right) / 2;
  const std::int32_t halfHeight = (b.height - margins_.top - margins_.bottom) / 2;
  switch (pie->GetDrawType()) {
    case 0:
      KyPieChartPainter::DrawLegendPlainPie(cx, cy, halfWidth, halfHeight, pie, surface);
      break;
    case 1:
      KyPieChartPainter::DrawLegendGradientPie(cx, cy, halfWidth, halfHeight, pie, surface);
      break;
    case 2:
      KyPieChartPainter::DrawLegend3DPie(cx, cy, halfWidth, halfHeight, pie, surface);
      break;
    default:
      break;
  }
}
