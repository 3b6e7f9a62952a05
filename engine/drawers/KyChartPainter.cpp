/*
 * Turns a COLORREF into the opaque colours the chart painters use and builds their vertical
 * gradient from the two.
 */
#include "engine/drawers/KyChartPainter.h"

Gdiplus::Color KyChartPainter::FullColor(COLORREF colour) {
  return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

Gdiplus::Color KyChartPainter::DarkColor(COLORREF colour) {
  // The shift rounds down: 255 becomes 127 and 1 becomes 0.
  return Gdiplus::Color(255, GetRValue(colour) >> 1, GetGValue(colour) >> 1, GetBValue(colour) >> 1);
}

std::unique_ptr<Gdiplus::LinearGradientBrush> KyChartPainter::VerticalGradient(int x, int top, int height,
                                                                              COLORREF colour) {
  auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(Gdiplus::Point(x, top), Gdiplus::Point(x, top + height),
                                                              FullColor(colour), DarkColor(colour));
  // Tiling restarts the ramp at the full colour below top + height.
  brush->SetWrapMode(Gdiplus::WrapModeTile);
  return brush;
}
