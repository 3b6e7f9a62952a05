// Pie figures (chart type 0) in three styles: plain (filled slices, arcs in
// the line symbol), gradient (each slice shaded from its full colour at the
// top to its dark colour at the bottom) and 3D (gradient tops standing on
// dark side walls, each smaller pie of a figure standing on the larger one).
// Also the pie legend key: one pie of equal slices, each captioned beside
// the pie with a leader line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/drawers/KyChartPainter.h"

class KyChart;
class KyChartDefine;
class KyPieChartDefine;

class KyPieChartPainter : public KyChartPainter {
 public:
  KyPieChartPainter() : KyChartPainter(0) {}

  // Draw type 0 plain, 1 gradient, 2 3D; any other draws nothing.
  void Draw(KyChartLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
            const bool* abort) override;

  // One figure about the pixel (sx, sy).
  static void DrawPlainPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                KyDrawingSurface* surface);
  static void DrawGradientPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                   KyDrawingSurface* surface);
  static void Draw3DPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                             KyDrawingSurface* surface);
  // One side wall of depth pixels under the rim of the ellipse (cx, cy,
  // width, height) from start sweeping sweep, in the dark colour.
  static void DrawPieSlicePath(KyDrawingSurface* surface, int cx, int cy, int width, int height, COLORREF colour,
                               int depth, double start, double sweep);
  // The walls (start, sweep) of the slice from start sweeping sweep: the
  // parts of it in the lower half of the ellipse, 0 to 180 degrees, whatever
  // the start (any number of turns, or negative) and the sweep's sign; in
  // increasing start.
  static std::vector<std::pair<double, double>> PieSliceWalls(double start, double sweep);

  // The legend key in the three styles, centred on (cx, cy), width wide and
  // as high as the figures' aspect gives; labels beside every slice.
  static void DrawLegendPlainPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                                 KyDrawingSurface* surface);
  static void DrawLegendGradientPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                                    KyDrawingSurface* surface);
  static void DrawLegend3DPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                              KyDrawingSurface* surface);
  // The caption text beside the rim of the ellipse (cx, cy, width, height) at
  // angle: left of the pie, aligned far, when the angle (in any turn) points
  // left (between 90 and 270 degrees); right of it, aligned near, otherwise.
  static void DrawLegendPieLabel(int cx, int cy, int width, int height, const std::string* text,
                                 KyDrawingSurface* surface, double angle);
  // Where DrawLegendPieLabel puts its text: x, y and the alignment (0 near,
  // 2 far). False for an angle that is not a number.
  static bool LegendLabelPlace(int cx, int cy, int width, int height, double angle, int* x, int* y, int* alignment);

 private:
  enum class Style { kPlain, kGradient };
  static void DrawFigure(int sx, int sy, const KyChart* figure, const KyChartDefine* define, KyDrawingSurface* surface,
                         Style style, bool walls);
  static void DrawLegendPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                            KyDrawingSurface* surface, Style style, bool walls);
};
