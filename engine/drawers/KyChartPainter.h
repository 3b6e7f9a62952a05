// Root of the chart painters: one painter per chart type draws every figure
// of a chart layer in the style of the definition's draw type, from the
// sizes, angles and orders the layer's last Rebuild left.
//
// Colours: a slice's or bubble's full colour is its fill colour made opaque,
// its dark colour the full one with red, green and blue halved. Angles are
// GDI+ angles: degrees clockwise from the positive x axis, y down. Angles
// that are not numbers (a pie series summing to 0) and empty sizes are
// passed over: nothing of them is drawn.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdiplus/Gdiplus.h"

class KyChartLayer;
class KyClipper;
class KyDrawingSurface;
class KyViewTransform;

class KyChartPainter {
 public:
  virtual ~KyChartPainter() = default;
  KyChartPainter(const KyChartPainter&) = delete;
  KyChartPainter& operator=(const KyChartPainter&) = delete;

  // Draws every live figure of the layer, in id order, at the pixel of its
  // position; returns before the next figure once *abort is raised. What the
  // definition has no symbols for (more series or values than its items) is
  // not drawn.
  virtual void Draw(KyChartLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                    KyClipper* pointBuffer, const bool* abort) = 0;

  std::int32_t GetChartType() const { return nChartType_; }

  static Gdiplus::Color FullColor(COLORREF colour);
  static Gdiplus::Color DarkColor(COLORREF colour);
  // A tiled linear gradient from (x, top) in the full colour to
  // (x, top + height) in the dark one.
  static std::unique_ptr<Gdiplus::LinearGradientBrush> VerticalGradient(int x, int top, int height, COLORREF colour);

 protected:
  explicit KyChartPainter(std::int32_t chartType) : nChartType_(chartType) {}

  std::int32_t nChartType_;  // KyChartTypeEnum
};
