/*
 * Paints pies in pixels: the figures of a chart layer and the pie of a legend key. Draw maps the
 * layer's draw type to a style function once, then sends the pie figures of the object set through
 * it into DrawFigure; the legend entry points meet in DrawLegendPie in the same way. Both work in
 * two passes, side walls first when asked for, then the tops, and share DrawSlice, PieSliceWalls
 * and DrawPieSlicePath. Angles are degrees clockwise from the positive x axis, since y grows
 * downwards, and a running start angle passes from slice to slice.
 */
#include "engine/drawers/KyPieChartPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyConversion.h"
#include "core/view/KyViewTransform.h"
#include "engine/charts/KyChartDefine.h"
#include "engine/charts/KyPieChart.h"
#include "engine/charts/KyPieChartDefine.h"
#include "engine/layers/KyChartLayer.h"

namespace {

constexpr double kRadiansPerDegree = 0.0174532925;

// Into [0, 360).
double ReduceAngle(double degrees) {
  // fmod keeps the sign of its argument, so a negative angle needs one more turn: 750 gives 30,
  // while -30 stays -30 and becomes 330.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// The point of the ellipse with half axes a and b about (cx, cy) at angle
// t (radians), truncated.
POINT PointOnEllipse(int cx, int cy, double a, double b, double t) {
  const double s = std::sin(t);
  const double c = std::cos(t);
  // Polar form of the ellipse: the point lies on the ray at t, as GDI+ measures arc angles, not at
  // the parametric (a cos t, b sin t). With a = 100, b = 50 and 45 degrees, d is about 79.1 and r
  // about 63.2, so the offset is (44.7, 44.7) and not (70.7, 35.4). The parametric form would miss
  // the ends of the arcs on flattened pies.
  const double d = std::sqrt(a * a * s * s + b * b * c * c);
  // With both half axes zero d is 0, and the point falls back to the centre instead of dividing by
  // zero.
  const double r = d > 0 ? a * b / d : 0;
  return POINT{static_cast<LONG>(std::trunc(cx + r * c)), static_cast<LONG>(std::trunc(cy + r * s))};
}

// One slice of the ellipse box (left, top, w, h): plain, the item's fill and
// line symbols; gradient, its line symbol and a shaded fill. The arc is
// drawn, not the radii.
void DrawSlice(KyDrawingSurface* surface, const KyChartSeriesItem& item, int left, int top, int w, int h,
               double start, double sweep, bool gradient) {
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  const auto from = static_cast<Gdiplus::REAL>(start);
  const auto by = static_cast<Gdiplus::REAL>(sweep);
  if (gradient) {
    item.pLine->Apply(surface);
    // The brush is built from the box of the whole pie, not of the slice, so neighbouring slices
    // are shaded alike at the same height.
    auto brush = KyChartPainter::VerticalGradient(left + w / 2, top, h, item.pFill->GetColor());
    graphics->FillPie(brush.get(), left, top, w, h, from, by);
  } else {
    item.pFill->Apply(surface);
    item.pLine->Apply(surface);
    graphics->FillPie(surface->GetFillBrush(), left, top, w, h, from, by);
  }
  // Stroked after the fill, which would otherwise cover the inner half of the line.
  graphics->DrawArc(surface->GetPen(), left, top, w, h, from, by);
}

}  // namespace

void KyPieChartPainter::Draw(KyChartLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                             KyClipper*, const bool* abort) {
  const KyChartDefine* define = layer ? layer->GetChartDefine() : nullptr;
  KyMapAccess* access = layer ? layer->GetAccess() : nullptr;
  const KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!define || !set || !surface || !view || !surface->GetGraphics()) return;
  // Chosen before the loop, so an unknown draw type returns without walking the object set.
  void (*style)(int, int, const KyChart*, const KyChartDefine*, KyDrawingSurface*) = nullptr;
  switch (define->GetDrawType()) {
    case 0:
      style = &DrawPlainPieChart;
      break;
    case 1:
      style = &DrawGradientPieChart;
      break;
    case 2:
      style = &Draw3DPieChart;
      break;
    default:
      return;
  }
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    // Tested between figures; one that has been started is drawn to its end.
    if (KyIsAborted(abort)) return;
    const auto* figure = dynamic_cast<const KyPieChart*>(item);
    if (!figure) continue;
    POINT s;
    view->WorldToScreen(figure->GetPosition().x, figure->GetPosition().y, &s.x, &s.y);
    style(s.x, s.y, figure, define, surface);
  }
}

void KyPieChartPainter::DrawPlainPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                          KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kPlain, false);
}

void KyPieChartPainter::DrawGradientPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                             KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kGradient, false);
}

// There is no 3D value in Style: 3D is the gradient style with the walls flag set.
void KyPieChartPainter::Draw3DPieChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                       KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kGradient, true);
}

// Draws the pies of one figure in the sequence of GetOrder, whose entries index both angles and
// sizes. Later pies paint over earlier ones. sy is a local copy that climbs by each drawn pie's
// depth in 3D, so a skipped pie does not lift those after it.
void KyPieChartPainter::DrawFigure(int sx, int sy, const KyChart* chart, const KyChartDefine* define,
                                   KyDrawingSurface* surface, Style style, bool walls) {
  const auto* figure = dynamic_cast<const KyPieChart*>(chart);
  const auto* pie = dynamic_cast<const KyPieChartDefine*>(define);
  if (!figure || !pie || !surface || !surface->GetGraphics()) return;
  const double startAngle = pie->GetStartAngle();
  if (!std::isfinite(startAngle)) return;
  const auto& angles = figure->GetAngles();
  const auto& sizes = figure->GetSizes();
  for (const std::int32_t s : figure->GetOrder()) {
    if (s < 0 || s >= static_cast<std::int32_t>(angles.size()) || s >= static_cast<std::int32_t>(sizes.size())) continue;
    const KyPieChart::PieSize size = sizes[s];
    if (size.width <= 0 || size.height <= 0) continue;
    const int left = sx - size.width / 2;
    const int top = sy - size.height / 2;
    // The walls of the whole pie come before any top, so that the tops and their rim lines lie
    // over the upper edges of the walls.
    if (walls) {
      double start = startAngle;
      for (std::size_t i = 0; i < angles[s].size(); ++i) {
        const double sweep = angles[s][i];
        // Skipped before it reaches start: one NaN added there would spoil the angles of the
        // remaining slices.
        if (!std::isfinite(sweep)) continue;
        // A slice without an item is not painted, but start still advances, so the others keep
        // their places and a gap is left. The start goes through float because DrawSlice rounds it
        // that way too, which keeps wall and top on the same angle.
        if (const KyChartSeriesItem* item = define->GetItem(s, static_cast<int>(i)))
          for (const auto& [wallStart, wallSweep] : PieSliceWalls(static_cast<float>(start), sweep))
            DrawPieSlicePath(surface, sx, sy, size.width, size.height, item->pFill->GetColor(), size.depth, wallStart,
                             wallSweep);
        start += sweep;
      }
    }
    // Back to the first angle: the second pass must step over the same slices as the walls did,
    // with the same skips.
    double start = startAngle;
    for (std::size_t i = 0; i < angles[s].size(); ++i) {
      const double sweep = angles[s][i];
      if (!std::isfinite(sweep)) continue;
      if (const KyChartSeriesItem* item = define->GetItem(s, static_cast<int>(i)))
        DrawSlice(surface, *item, left, top, size.width, size.height, start, sweep, style == Style::kGradient);
      start += sweep;
    }
    // The next, smaller pie stands on this one.
    if (walls) sy -= size.depth;
  }
}

std::vector<std::pair<double, double>> KyPieChartPainter::PieSliceWalls(double start, double sweep) {
  std::vector<std::pair<double, double>> walls;
  if (!std::isfinite(start) || !std::isfinite(sweep)) return walls;
  // A negative sweep is turned round to cover the same arc forwards: start 30, sweep -60 becomes
  // start -30, sweep 60. That reduces to 330 up to 390, and turn 1 yields the wall (0, 30).
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  const double a = ReduceAngle(start);
  // As a is below 360 and the sweep is capped at 720, end stays below 1080, and turns 0 to 2 reach
  // all of it. Raising the cap would need more turns in the loop.
  const double end = a + std::min(sweep, 720.0);
  // The lower half of the ellipse in each turn the slice reaches.
  for (int turn = 0; turn <= 2; ++turn) {
    const double lo = std::max(a, 360.0 * turn);
    const double hi = std::min(end, 360.0 * turn + 180.0);
    if (hi > lo) walls.emplace_back(lo - 360.0 * turn, hi - lo);
  }
  // Turn order is not start order. Start 150, sweep 300 ends at 450: turn 0 gives (150, 30), turn
  // 1 gives (0, 90), and sorting puts (0, 90) first.
  std::sort(walls.begin(), walls.end());
  return walls;
}

void KyPieChartPainter::DrawPieSlicePath(KyDrawingSurface* surface, int cx, int cy, int width, int height,
                                         COLORREF colour, int depth, double start, double sweep) {
  if (!surface || !surface->GetGraphics() || width <= 0 || height <= 0 || !std::isfinite(start) ||
      !std::isfinite(sweep))
    return;
  // The rim point where the sweep ends, from which the path drops to the lower arc.
  const POINT p = PointOnEllipse(cx, cy, width / 2.0, height / 2.0, (start + sweep) * kRadiansPerDegree);
  const int left = cx - width / 2;
  const int top = cy - height / 2;
  Gdiplus::GraphicsPath path;
  path.AddArc(left, top, width, height, static_cast<Gdiplus::REAL>(start), static_cast<Gdiplus::REAL>(sweep));
  path.AddLine(static_cast<INT>(p.x), static_cast<INT>(p.y), static_cast<INT>(p.x), static_cast<INT>(p.y + depth));
  // The lower arc runs backwards, from the end of the sweep to its start, so the outline goes
  // round the wall without crossing itself. CloseFigure then adds the remaining vertical edge at
  // the start.
  path.AddArc(left, top + depth, width, height, static_cast<Gdiplus::REAL>(start + sweep),
              static_cast<Gdiplus::REAL>(-sweep));
  path.CloseFigure();
  Gdiplus::SolidBrush brush(DarkColor(colour));
  surface->GetGraphics()->FillPath(&brush, &path);
}

void KyPieChartPainter::DrawLegendPlainPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                                           KyDrawingSurface* surface) {
  DrawLegendPie(cx, cy, width, height, define, surface, Style::kPlain, false);
}

void KyPieChartPainter::DrawLegendGradientPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                                              KyDrawingSurface* surface) {
  DrawLegendPie(cx, cy, width, height, define, surface, Style::kGradient, false);
}

void KyPieChartPainter::DrawLegend3DPie(int cx, int cy, int width, int height, const KyPieChartDefine* define,
                                        KyDrawingSurface* surface) {
  DrawLegendPie(cx, cy, width, height, define, surface, Style::kGradient, true);
}

// The height argument is ignored. Slices of equal sweep are laid round one pie, the running angle
// carrying on from one series to the next.
void KyPieChartPainter::DrawLegendPie(int cx, int cy, int width, int, const KyPieChartDefine* define,
                                      KyDrawingSurface* surface, Style style, bool walls) {
  if (!define || !surface || !surface->GetGraphics() || width <= 0 || define->GetWidthMax() <= 0) return;
  // The key keeps the figures' aspect whatever the area's height.
  const double scaled = std::trunc(static_cast<double>(define->GetHeightMax()) * width / define->GetWidthMax());
  // Below 1 there would be no box to draw in, and the upper bound keeps the cast to int in range.
  // The negated test also turns away NaN.
  if (!(scaled >= 1 && scaled <= 1e6)) return;
  const int ph = static_cast<int>(scaled);
  const int n = define->GetItemCount();
  const double startAngle = define->GetStartAngle();
  if (n == 0 || !std::isfinite(startAngle)) return;
  // Eight items give 45 degrees each, with captions 22.5 degrees into their slices. The test for n
  // == 0 above guards this division.
  const double sweep = 360.0 / n;
  const int left = cx - width / 2;
  const int top = cy - ph / 2;
  if (walls) {
    double start = startAngle;
    for (int s = 0; s < define->GetSeriesCount(); ++s)
      for (int i = 0; i < define->GetSeries(s)->GetItemCount(); ++i) {
        for (const auto& [wallStart, wallSweep] : PieSliceWalls(static_cast<float>(start), sweep))
          DrawPieSlicePath(surface, cx, cy, width, ph, define->GetItem(s, i)->pFill->GetColor(),
                           define->GetHeight3D(), wallStart, wallSweep);
        start += sweep;
      }
  }
  double start = startAngle;
  for (int s = 0; s < define->GetSeriesCount(); ++s)
    for (int i = 0; i < define->GetSeries(s)->GetItemCount(); ++i) {
      const KyChartSeriesItem* item = define->GetItem(s, i);
      DrawSlice(surface, *item, left, top, width, ph, start, sweep, style == Style::kGradient);
      // The label changes the surface's pen; DrawSlice applies the item's line symbol anew for the
      // next slice, so the leader's grey does not carry over.
      DrawLegendPieLabel(cx, cy, width, ph, &item->strAlias, surface, start + sweep / 2);
      start += sweep;
    }
}

// Finds the elbow of the leader line on an outer ellipse and puts the text 10 pixels further out.
// On false the outputs are left untouched.
bool KyPieChartPainter::LegendLabelPlace(int cx, int cy, int width, int height, double angle, int* x, int* y,
                                         int* alignment) {
  if (!std::isfinite(angle)) return false;
  const double a = width / 2.0;
  const double b = height / 2.0;
  const double t = angle * kRadiansPerDegree;
  // The outer ellipse lies 10 pixels beyond the rim along x and keeps the
  // pie's aspect.
  const double outerA = a + 10;
  // A pie of 100 by 60 has half axes 50 and 30, so the outer ones are 60 and 36. About (200, 100),
  // angle 0 puts the elbow at x 260 and the text at 270; 180 puts them at 140 and 130.
  const double outerB = a > 0 ? b * outerA / a : b + 10;
  const POINT p2 = PointOnEllipse(cx, cy, outerA, outerB, t);
  const double reduced = ReduceAngle(angle);
  // The limits are strict: straight down (90) and straight up (270) count as right.
  const bool left = reduced > 90 && reduced < 270;
  *x = left ? p2.x - 10 : p2.x + 10;
  *y = p2.y;
  *alignment = left ? 2 : 0;
  return true;
}

void KyPieChartPainter::DrawLegendPieLabel(int cx, int cy, int width, int height, const std::string* text,
                                           KyDrawingSurface* surface, double angle) {
  int x3 = 0;
  int y = 0;
  int alignment = 0;
  if (!surface || !surface->GetGraphics() || !LegendLabelPlace(cx, cy, width, height, angle, &x3, &y, &alignment))
    return;
  const double t = angle * kRadiansPerDegree;
  const POINT p1 = PointOnEllipse(cx, cy, width / 2.0, height / 2.0, t);
  // Undoes the 10 pixel shift of LegendLabelPlace to get the elbow back; the two distances must
  // change together. The leader runs from rim to elbow, then level to the text.
  const POINT p2{alignment == 2 ? x3 + 10 : x3 - 10, y};
  surface->SetPen(255, 0x646464, 1.0f, 0);
  surface->DrawLine(p1.x, p1.y, p2.x, p2.y);
  surface->DrawLine(p2.x, p2.y, x3, y);
  surface->SetFont(u"굴림", 12.0f, 0);
  surface->SetTextColor(255, 0);
  // A null text becomes an empty caption; the const reference keeps the temporary string alive to
  // the end of the method.
  const std::string& caption = text ? *text : std::string();
  // One unit more than the bytes leaves room for the terminator, even for an empty caption.
  std::vector<OLECHAR> wide(caption.size() + 1);
  AnsiToWide(caption.c_str(), wide.data(), wide.size());
  surface->DrawText(wide.data(), x3, y, alignment);
}
