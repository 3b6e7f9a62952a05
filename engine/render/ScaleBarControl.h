// The map scale and the scale bar. Map units are taken as metres: the scale
// is the map length under one centimetre of screen divided by 0.01, one
// centimetre being the whole pixels of the device's pixels per centimetre.
// The bar in the bottom-left corner shows the largest power of ten (at most
// 1,000,000 units) that fits in 220 pixels, its length counted with the same
// whole pixels per centimetre as the scale, so the bar is as long as its
// label says.
//
// Threads: Draw runs inside the renderer's Present (rendering thread or the
// window thread's timer) and GetMapScale also on the rendering thread during
// a redraw; both only read the view, which changes only under the renderer's
// draw and present locks.
#pragma once

#include <atomic>

#include "platform/kernel/WinTypes.h"

class KyDrawingSurface;
class KyViewTransform;

class ScaleBarControl {
 public:
  // Reads the DC's horizontal pixels per inch once; a DC that reports fewer
  // than 3 (none, or a broken one) counts as 96, so that a centimetre always
  // holds at least one pixel.
  ScaleBarControl(const KyViewTransform* view, HDC hdc);

  // |map x of column 0 - map x of column n| / 0.01, n the whole pixels per
  // centimetre.
  double GetMapScale() const;
  // Map x of column 1 minus map x of column 0 (signed).
  double GetMetersPerPixel() const;
  // Nothing unless visible, or when the scale is not a positive finite number
  // or even the 1,000,000-unit bar would be shorter than one pixel.
  void Draw(KyDrawingSurface* surface) const;

  bool IsVisible() const { return bVisible_.load(); }
  void SetVisible(bool visible) { bVisible_ = visible; }
  double GetPixelsPerInch() const { return dPixelsPerInch_; }

  // vsnprintf into a buffer of 256 characters; longer output is cut.
  static void FormatText256(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  // The whole pixels per centimetre, >= 1.
  int PixelsPerCentimetre() const;

  const KyViewTransform* pView_;  // the renderer's view; not owned
  HDC hDC_;                       // the window's device context; not owned
  std::atomic<bool> bVisible_;    // drawn by Present; set on the window thread
  double dPixelsPerInch_;         // GetDeviceCaps(LOGPIXELSX), read at construction
};
