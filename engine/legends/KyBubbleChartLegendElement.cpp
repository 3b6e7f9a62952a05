/*
 * Draws the bubble key of a chart layer, reading the definition anew at each draw, so a changed
 * definition needs no call here.
 */
#include "engine/legends/KyBubbleChartLegendElement.h"

#include "engine/charts/KyBubbleChartDefine.h"
#include "engine/drawers/KyBubbleChartPainter.h"
#include "engine/layers/KyChartLayer.h"

void KyBubbleChartLegendElement::Draw(KyDrawingSurface* surface) {
  if (!surface || !pChartLayer_) return;
  const KyChartDefine* define = pChartLayer_->GetChartDefine();
  // The type test must come first, since the static_cast below checks nothing itself.
  if (!define || define->GetChartType() != KyChartDefine::kBubble) return;
  const Box& b = box_;
  KyBubbleChartPainter::DrawLegendBubbles(
      b.left + b.width / 2, b.top + b.height / 2, b.width - margins_.left - margins_.right,
      b.height - margins_.top - margins_.bottom, static_cast<const KyBubbleChartDefine*>(define), surface);
}
