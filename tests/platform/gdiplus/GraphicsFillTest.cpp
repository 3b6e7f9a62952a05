// Solid rectangles on whole or half pixels of a 24-bit target, filled with
// or without anti-aliasing, must give exactly the pixels the same rectangle
// gives as a polygon through the general fill path, whatever the colour's
// alpha, the pixel offset, the translation and how much of it lies off the
// target.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "tests/platform/gdiplus/KyDibTarget24.h"

using namespace Gdiplus;

namespace {

using Target24 = kytest::KyDibTarget24<37, 23>;

TEST(GraphicsFillTest, RectanglesOnWholeAndHalfPixelsMatchTheGeneralFill) {
  const struct {
    REAL x, y, w, h;
  } rects[] = {{3, 4, 10, 7},   {0, 0, 37, 23},       {-5, -3, 9, 8},      {30, 18, 20, 20}, {12, 9, 1, 1},
               {-50, 5, 200, 2}, {40, 2, 5, 5},       {5, 30, 3, 3},       {2.5f, 3.5f, 4, 5}, {3, 4, 0.5f, 7},
               {6, 2, 1.5f, 0.5f}, {-0.5f, -0.5f, 38, 24}, {36.5f, 22.5f, 3, 3}, {4.25f, 3, 5, 5}};
  const ARGB colours[] = {0xFF2060A0, 0x80FF0000, 0x01FFFFFF, 0x00123456};
  const REAL shifts[][2] = {{0, 0}, {3, -2}, {0.5f, 0}};
  const SmoothingMode smoothings[] = {SmoothingModeNone, SmoothingModeAntiAlias};
  const PixelOffsetMode offsets[] = {PixelOffsetModeDefault, PixelOffsetModeHalf};
  for (const auto& r : rects)
    for (ARGB colour : colours)
      for (const auto& shift : shifts)
        for (SmoothingMode smoothing : smoothings)
          for (PixelOffsetMode offset : offsets) {
            Target24 fast, general;
            Graphics a(fast.dc), b(general.dc);
            for (Graphics* g : {&a, &b}) {
              g->SetSmoothingMode(smoothing);
              g->SetPixelOffsetMode(offset);
              g->TranslateTransform(shift[0], shift[1]);
            }
            SolidBrush brush{Color(colour)};
            ASSERT_EQ(a.FillRectangle(&brush, r.x, r.y, r.w, r.h), Ok);
            const PointF corners[] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
            ASSERT_EQ(b.FillPolygon(&brush, corners, 4), Ok);
            EXPECT_EQ(std::memcmp(fast.bits, general.bits, Target24::Bytes()), 0)
                << r.x << "," << r.y << " " << r.w << "x" << r.h << " colour " << std::hex << colour << std::dec
                << " shift " << shift[0] << " smoothing " << smoothing << " offset " << offset;
          }
}

}  // namespace
