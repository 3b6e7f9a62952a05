/*
 * Paints the bubble figures of a chart layer and the sample bubbles of its legend. Draw chooses a
 * style once from the draw type, walks the object set and passes each figure's screen point
 * through a thin wrapper to DrawFigure. DrawFigure relies on the order and sizes left by
 * UpdateLayout, so a figure that was not laid out draws nothing. Pen and fill brush are state of
 * the surface, so they are set before the shapes that use them.
 */
#include "engine/drawers/KyBubbleChartPainter.h"

#include "core/data/KyMapAccess.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/charts/KyBubbleChart.h"
#include "engine/charts/KyBubbleChartDefine.h"
#include "engine/layers/KyChartLayer.h"

void KyBubbleChartPainter::Draw(KyChartLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                KyClipper*, const bool* abort) {
  const KyChartDefine* define = layer ? layer->GetChartDefine() : nullptr;
  KyMapAccess* access = layer ? layer->GetAccess() : nullptr;
  const KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!define || !set || !surface || !view || !surface->GetGraphics()) return;
  // The three wrappers share this signature, so the draw type is tested once and not for every
  // figure.
  void (*style)(int, int, const KyChart*, const KyChartDefine*, KyDrawingSurface*) = nullptr;
  switch (define->GetDrawType()) {
    case 0:
      style = &DrawPlainBubbleChart;
      break;
    case 1:
      style = &DrawBallBubbleChart;
      break;
    case 2:
      style = &DrawGradientBubbleChart;
      break;
    // An unknown draw type paints nothing, as the definition stores whatever it is given.
    default:
      return;
  }
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    // Checked before each figure, so an abort leaves the figures painted so far on the surface.
    if (KyIsAborted(abort)) return;
    const auto* figure = dynamic_cast<const KyBubbleChart*>(item);
    // Figures of another chart kind are passed over, not treated as an error.
    if (!figure) continue;
    POINT s;
    view->WorldToScreen(figure->GetPosition().x, figure->GetPosition().y, &s.x, &s.y);
    style(s.x, s.y, figure, define, surface);
  }
}

void KyBubbleChartPainter::DrawPlainBubbleChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                                KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kPlain);
}

void KyBubbleChartPainter::DrawBallBubbleChart(int sx, int sy, const KyChart* figure, const KyChartDefine* define,
                                               KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kBall);
}

void KyBubbleChartPainter::DrawGradientBubbleChart(int sx, int sy, const KyChart* figure,
                                                   const KyChartDefine* define, KyDrawingSurface* surface) {
  DrawFigure(sx, sy, figure, define, surface, Style::kGradient);
}

void KyBubbleChartPainter::DrawFigure(int sx, int sy, const KyChart* chart, const KyChartDefine* define,
                                      KyDrawingSurface* surface, Style style) {
  const auto* figure = dynamic_cast<const KyBubbleChart*>(chart);
  if (!figure || !define || !surface || !surface->GetGraphics()) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  const auto& sizes = figure->GetSizes();
  for (const std::int32_t k : figure->GetOrder()) {
    std::int32_t s = -1;
    std::int32_t i = -1;
    // k counts values across all series, while symbols are kept per series, so it has to be split
    // into s and i first.
    if (k < 0 || k >= static_cast<std::int32_t>(sizes.size()) || !figure->FindSeriesItem(k, &s, &i)) continue;
    // Values and symbols are matched by position alone: the definition's series and items must be
    // in the same order as the figure's values. A value without an item is skipped.
    const KyChartSeriesItem* item = define->GetItem(s, i);
    const KyChart::Size size = sizes[k];
    if (!item || size.width <= 0 || size.height <= 0) continue;
    // Halves are whole pixels: a width of 33 about sx = 200 starts at 184 and reaches 217.
    const int left = sx - size.width / 2;
    const int top = sy - size.height / 2;
    const COLORREF colour = item->pFill->GetColor();
    switch (style) {
      case Style::kPlain:
        item->pFill->Apply(surface);
        item->pLine->Apply(surface);
        graphics->FillEllipse(surface->GetFillBrush(), left, top, size.width, size.height);
        break;
      case Style::kBall:
        // The gradient is given its colours directly, so the fill symbol is not applied and only
        // its colour counts; the same holds for the gradient style below.
        surface->FillGradientEllipse(left, top, size.width, size.height, Gdiplus::Color(255, 255, 255, 255),
                                     FullColor(colour));
        item->pLine->Apply(surface);
        break;
      case Style::kGradient:
        item->pLine->Apply(surface);
        // The temporary brush lives until the end of this statement, long enough for the fill that
        // uses it.
        graphics->FillEllipse(VerticalGradient(left + size.width / 2, top, size.height, colour).get(), left, top,
                              size.width, size.height);
        break;
    }
    // Drawn after the fill, which would otherwise cover the inner part of the outline. Each case
    // above has applied the item's line symbol to the pen by now.
    graphics->DrawEllipse(surface->GetPen(), left, top, size.width, size.height);
  }
}

// Draws the largest and the smallest bubble about the same centre, each with a bent leader line to
// its caption: Max goes up and to the right, Min down and to the left, so the two do not collide.
void KyBubbleChartPainter::DrawLegendBubbles(int cx, int cy, int, int, const KyBubbleChartDefine* define,
                                             KyDrawingSurface* surface) {
  if (!define || !surface || !surface->GetGraphics()) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  const int wMax = define->GetWidthMax();
  const int hMax = define->GetHeightMax();
  const int wMin = define->GetWidthMin();
  const int hMin = define->GetHeightMin();
  surface->SetFont(u"굴림", 12.0f, 0);
  surface->SetTextColor(255, 0);

  surface->SetFillColor(190, 0xC8C8C8);
  surface->SetPen(255, 0xA0A0A0, 1.0f, 1);
  if (wMax > 0 && hMax > 0) {
    graphics->FillEllipse(surface->GetFillBrush(), cx - wMax / 2, cy - hMax / 2, wMax, hMax);
    graphics->DrawEllipse(surface->GetPen(), cx - wMax / 2, cy - hMax / 2, wMax, hMax);
  }
  surface->SetPen(255, 0xA0A0A0, 1.0f, 0);
  // With cy = 200 and hMax = 100 the bubble's top is at 150 and the leader bends at 140.
  const int maxY = cy - hMax / 2 - 10;
  surface->DrawLine(cx, cy - hMax / 2, cx, maxY);
  surface->DrawLine(cx, maxY, cx + 10, maxY);
  surface->DrawText(u"Max", cx + 10, maxY, 0);

  surface->SetFillColor(190, 0xA0A0A0);
  surface->SetPen(255, 0x787878, 1.0f, 1);
  // The small bubble comes second because the large one would otherwise be painted over it.
  if (wMin > 0 && hMin > 0) {
    graphics->FillEllipse(surface->GetFillBrush(), cx - wMin / 2, cy - hMin / 2, wMin, hMin);
    graphics->DrawEllipse(surface->GetPen(), cx - wMin / 2, cy - hMin / 2, wMin, hMin);
  }
  surface->SetPen(255, 0xA0A0A0, 1.0f, 0);
  // Measured from the large bubble's height so that the caption clears both: with cy = 200, hMax =
  // 100 and hMin = 10 the leader runs from 205 down to 260, past the large bubble's bottom at 250.
  const int minY = cy + hMax / 2 + 10;
  surface->DrawLine(cx, cy + hMin / 2, cx, minY);
  surface->DrawLine(cx, minY, cx - 10, minY);
  surface->DrawText(u"Min", cx - 10, minY, 2);
}
