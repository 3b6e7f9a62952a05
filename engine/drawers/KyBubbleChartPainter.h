// Bubble figures (chart type 1) in three styles: plain (filled and
// outlined), ball (white highlight towards the top left, the full colour at
// the rim) and gradient (full colour at the top to dark at the bottom). Also
// the bubble legend key: the largest and the smallest bubble marked "Max"
// and "Min".
#pragma once

#include "engine/drawers/KyChartPainter.h"

class KyBubbleChartDefine;
class KyChart;
class KyChartDefine;

class KyBubbleChartPainter : public KyChartPainter {
 public:
  KyBubbleChartPainter() : KyChartPainter(1) {}

  // Draw type 0 plain, 1 ball, 2 gradient; any other draws nothing.
  void Draw(KyChartLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
            const bool* abort) override;

  static void DrawPlainBubbleChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                   KyDrawingSurface* surface);
  static void DrawBallBubbleChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                  KyDrawingSurface* surface);
  static void DrawGradientBubbleChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                      KyDrawingSurface* surface);
  // Sizes from the definition's limits, whatever the area's size.
  static void DrawLegendBubbles(int cx, int cy, int width, int height, const KyBubbleChartDefine* define,
                                KyDrawingSurface* surface);

 private:
  enum class Style { kPlain, kBall, kGradient };
  static void DrawFigure(int sx, int sy, const KyChart* figure, const KyChartDefine* define, KyDrawingSurface* surface,
                         Style style);
};
