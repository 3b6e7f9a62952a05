/*
 * Turns the view's map units per pixel into a scale number and a labelled bar. The scale, the bar
 * length and the scale text rest on one whole number of pixels per centimetre, taken from the
 * device's resolution at construction. Draw measures the scale from the view afresh on each call,
 * picks a length from it, then strokes the bar and writes both labels onto the surface it is
 * given.
 */
#include "engine/render/ScaleBarControl.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyConversion.h"
#include "core/view/KyViewTransform.h"
#include "platform/gdi/WinGdi.h"

namespace {

// Multiplies pixels per inch to give pixels per centimetre (1 / 2.54): 96 gives 37.8.
constexpr double kCentimetresPerInch = 0.39370078740157477;
constexpr double kLongestBar = 1000000.0;  // map units
constexpr double kHalfBarLimit = 110.0;    // pixels: the whole bar stays below 220
constexpr int kLeft = 20;                  // pixels from the left edge
constexpr COLORREF kHaloColour = 0xFFFFFF;
constexpr COLORREF kBarColour = 0x828282;
constexpr COLORREF kTextColour = 0x464646;

}  // namespace

ScaleBarControl::ScaleBarControl(const KyViewTransform* view, HDC hdc)
    : pView_(view), hDC_(hdc), bVisible_(true), dPixelsPerInch_(GetDeviceCaps(hdc, LOGPIXELSX)) {
  if (dPixelsPerInch_ < 3) dPixelsPerInch_ = 96;
}

int ScaleBarControl::PixelsPerCentimetre() const {
  // Truncates, so 96 pixels per inch count as 37 per centimetre; a result of 0 would make the
  // scale 0 and hide the bar.
  const int n = static_cast<int>(dPixelsPerInch_ * kCentimetresPerInch);
  return n > 0 ? n : 1;
}

double ScaleBarControl::GetMapScale() const {
  if (!pView_) return 0;
  const int n = PixelsPerCentimetre();
  // At 10 map units per pixel and 37 pixels per centimetre: 370 / 0.01 = 37000. The absolute value
  // drops the axis direction.
  return std::fabs(pView_->ScreenToWorldX(0) - pView_->ScreenToWorldX(n)) / 0.01;
}

double ScaleBarControl::GetMetersPerPixel() const {
  if (!pView_) return 0;
  return pView_->ScreenToWorldX(1) - pView_->ScreenToWorldX(0);
}

void ScaleBarControl::FormatText256(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, 256, format, args);
  va_end(args);
}

void ScaleBarControl::Draw(KyDrawingSurface* surface) const {
  if (!bVisible_ || !surface || !pView_) return;
  const double s = GetMapScale();
  if (!(s > 0) || !std::isfinite(s)) return;
  // Counted with the scale's own pixels per centimetre: the bar of L units
  // is then exactly L / (map units per pixel) long.
  const double p = PixelsPerCentimetre();
  double length = kLongestBar;
  // Half the bar in pixels; p cancels against the one inside s, leaving length / (2 * units per
  // pixel). At 10 units per pixel, 1,000,000 gives about 50000, and three divisions by ten leave
  // 1000 units with a half of about 50.
  double half = length / s * 50 * p;
  while (half >= kHalfBarLimit) {
    length /= 10;
    half = length / s * 50 * p;
  }
  // Reached only with the undivided length, since a division leaves half at about 11 or more.
  if (half < 1) return;

  const int height = pView_->GetScreenHeight();
  // Top of the end ticks; the base line lies 12 below it, 20 pixels above the window's bottom, and
  // the middle tick is half as tall.
  const int y0 = height - 32;
  const double full = 2 * half;
  const int right = static_cast<int>(full + 1) + kLeft;
  const int mid = static_cast<int>(full + 1) / 2 + kLeft;

  surface->SetSquareCaps();
  const struct {
    COLORREF colour;
    float width;
  } strokes[] = {{kHaloColour, 3.0f}, {kBarColour, 1.0f}};  // the white strokes halo the grey ones
  // All four white lines go first, so that no halo covers a grey line where they meet.
  for (const auto& stroke : strokes) {
    surface->SetPen(0xFF, stroke.colour, stroke.width, 0);
    surface->DrawLine(kLeft, y0, kLeft, y0 + 12);
    surface->DrawLine(mid, height - 26, mid, y0 + 12);
    surface->DrawLine(kLeft, y0 + 12, right, y0 + 12);
    surface->DrawLine(right, y0, right, y0 + 12);
  }

  surface->SetFont(u"Book Antiqua", 11.0f, 0);
  char text[256];
  OLECHAR wide[256];
  FormatText256(text, "%.0funits", length);
  surface->DrawHaloText(AnsiToWide(text, wide), mid, y0 - 3, kTextColour, kHaloColour, 0xFF, 1);
  FormatText256(text, "1:%.0f", s);
  // Three pixels right of the bar's end. Both labels share the buffers, so the first is drawn
  // before this one is converted.
  surface->DrawHaloText(AnsiToWide(text, wide), static_cast<int>(full + 24), y0 + 7, kTextColour, kHaloColour, 0xFF, 0);
}
