// The map scale arithmetic and the scale bar as drawn: its base line, read
// back from the pixels, is as long as its label says.
#include <gtest/gtest.h>

#include <cmath>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/render/ScaleBarControl.h"
#include "tests/support/KyVisualTest.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr COLORREF kBarGrey = 0x828282;

// A view of kWidth x kHeight whose scale is scale at 96 pixels per inch
// (37 whole pixels per centimetre). A square extent spans the window's
// smaller side.
KyViewTransform MakeView(double scale) {
  const double unitsPerPixel = scale * 0.01 / 37;
  KyViewTransform view(0, 0, kWidth, kHeight, 0, 0, 0, 0);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(kHeight * unitsPerPixel, kHeight * unitsPerPixel);
  return view;
}

struct Canvas {
  KyMemoryBitmap bitmap{24};
  KyDrawingSurface surface{false};
  Canvas() {
    bitmap.Resize(nullptr, kWidth, kHeight);
    surface.AttachDc(bitmap.GetMemDC());
    surface.GetGraphics()->Clear(Gdiplus::Color(0xFFFFFFFFu));
  }
  // Pixel (x, y) from the top-left corner as a COLORREF.
  COLORREF At(int x, int y) const {
    const auto* row = static_cast<const BYTE*>(bitmap.GetBits()) + (kHeight - 1 - y) * bitmap.GetStride();
    return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
  }
  // First and last column of the run of bar grey on row y; false when none.
  bool GreyRun(int y, int* first, int* last) const {
    *first = *last = -1;
    for (int x = 0; x < kWidth; ++x)
      if (At(x, y) == kBarGrey) {
        if (*first < 0) *first = x;
        *last = x;
      }
    return *first >= 0;
  }
  bool AnyDark(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (GetRValue(At(x, y)) < 0x80) return true;
    return false;
  }
};

TEST(ScaleBarControl, ScaleAndMetresPerPixelAt96PixelsPerInch) {
  // 100 map units per pixel column: |0 - 3700| / 0.01.
  KyViewTransform view(0, 0, 1000, 1000, 0, 0, 0, 0);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(100000, 100000);
  ScaleBarControl bar(&view, nullptr);  // no DC: taken as 96 pixels per inch
  EXPECT_EQ(bar.GetPixelsPerInch(), 96);
  EXPECT_NEAR(bar.GetMapScale(), 370000, 1e-6);
  EXPECT_NEAR(bar.GetMetersPerPixel(), 100, 1e-9);
  KyViewTransform scaled = MakeView(5000);
  ScaleBarControl bar5000(&scaled, nullptr);
  EXPECT_NEAR(bar5000.GetMapScale(), 5000, 1e-6);
}

// For each scale: the label is the largest power of ten not above 1,000,000
// whose bar stays below 220 pixels, and the drawn base line spans that many
// map units to within two pixels (the tick's own pixel and the rounding).
TEST(ScaleBarControl, TheBarIsAsLongAsItsLabel) {
  KyPinTestFonts();
  const struct {
    double scale;
    double label;
  } cases[] = {
      {5000, 100}, {2000, 100}, {1850, 100}, {20000, 1000}, {600, 10}, {250000, 10000}, {4e6, 100000}, {2.5e7, 1e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    KyViewTransform view = MakeView(c.scale);
    ScaleBarControl bar(&view, nullptr);
    Canvas canvas;
    bar.Draw(&canvas.surface);
    const int baseY = kHeight - 32 + 12;
    int first, last;
    ASSERT_TRUE(canvas.GreyRun(baseY, &first, &last));
    EXPECT_EQ(first, 20);
    const double pixelsOfLabel = c.label / bar.GetMetersPerPixel();
    ASSERT_LT(pixelsOfLabel, 220);
    ASSERT_GE(pixelsOfLabel * 10, 220);  // the next power of ten would not fit
    EXPECT_NEAR(last - first, pixelsOfLabel, 2.0);
    // Both texts are drawn: the length above the middle tick, the scale right of the bar.
    const int mid = (first + last) / 2;
    EXPECT_TRUE(canvas.AnyDark(mid - 15, baseY - 30, mid + 15, baseY - 10));
    EXPECT_TRUE(canvas.AnyDark(last + 5, baseY - 12, std::min(kWidth, last + 60), baseY + 4));
  }
}

TEST(ScaleBarControl, DrawsAtScale5000FromTwentyOverOneHundredUnits) {
  KyPinTestFonts();
  KyViewTransform view = MakeView(5000);
  ScaleBarControl bar(&view, nullptr);
  Canvas canvas;
  bar.Draw(&canvas.surface);
  int first, last;
  ASSERT_TRUE(canvas.GreyRun(kHeight - 20, &first, &last));
  EXPECT_EQ(first, 20);
  EXPECT_EQ(last, 95);                               // 100 units are 74 pixels; the line ends at trunc(74 + 1) + 20
  EXPECT_EQ(canvas.At(20, kHeight - 32), kBarGrey);  // the left tick's top
  EXPECT_EQ(canvas.At(57, kHeight - 26), kBarGrey);  // the middle tick starts lower
  EXPECT_EQ(canvas.At(57, kHeight - 27), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(19, kHeight - 20), RGB(255, 255, 255));  // the halo
}

TEST(ScaleBarControl, NothingWhenHiddenTooSmallOrWithoutAScale) {
  const double scales[] = {5000, 2e9, 0};
  for (double scale : scales) {
    for (bool visible : {true, false}) {
      if (visible && scale == 5000) continue;  // the one case that draws
      SCOPED_TRACE(scale);
      // Scale 0: a view whose extent was never set converts every pixel to one point.
      KyViewTransform view = scale > 0 ? MakeView(scale) : KyViewTransform(0, 0, kWidth, kHeight, 0, 0, 0, 0);
      ScaleBarControl bar(&view, nullptr);
      bar.SetVisible(visible);
      Canvas canvas;
      bar.Draw(&canvas.surface);
      EXPECT_FALSE(canvas.AnyDark(0, 0, kWidth, kHeight));
      int first, last;
      EXPECT_FALSE(canvas.GreyRun(kHeight - 20, &first, &last));
    }
  }
}

TEST(ScaleBarControl, FormatText256CutsLongOutput) {
  char buffer[256];
  std::string longText(400, 'x');
  ScaleBarControl::FormatText256(buffer, "%s", longText.c_str());
  EXPECT_EQ(std::string(buffer), longText.substr(0, 255));
  ScaleBarControl::FormatText256(buffer, "%.0funits", 1000.0);
  EXPECT_STREQ(buffer, "1000units");
}

}  // namespace
