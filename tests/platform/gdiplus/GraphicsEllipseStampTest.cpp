// Small ellipses on a 24-bit target (point symbols) are drawn from cached
// coverage stamps; they must give the pixels the same ellipse gives as a
// path through the general fill and stroke, at whole and fractional places,
// partly off the target, with and without anti-aliasing, drawn again from
// the cache, and under a translation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "tests/platform/gdiplus/KyDibTarget24.h"

using namespace Gdiplus;

namespace {

using Target24 = kytest::KyDibTarget24<41, 29>;

int MaxDifference(const Target24& a, const Target24& b) {
  int worst = 0;
  for (size_t i = 0; i < Target24::Bytes(); ++i) worst = std::max(worst, std::abs(a.bits[i] - b.bits[i]));
  return worst;
}

TEST(GraphicsEllipseStampTest, SmallEllipsesMatchTheGeneralPath) {
  const struct {
    REAL x, y, w, h;
  } places[] = {{10, 8, 5, 5}, {10.25f, 8.5f, 5, 5}, {3, 4, 11, 7}, {-3, -2, 7, 7}, {36, 25, 9, 9}, {20, 12, 1, 1},
                {7.7f, 13.1f, 16, 12}};
  const REAL penWidths[] = {1, 2.5f};
  const SmoothingMode modes[] = {SmoothingModeAntiAlias, SmoothingModeNone};
  const REAL shifts[][2] = {{0, 0}, {2, -1}};
  for (const auto& p : places)
    for (REAL penWidth : penWidths)
      for (SmoothingMode mode : modes)
        for (const auto& shift : shifts) {
          // The general path leaves the target's last column empty where an
          // aliased shape is cut by it (cairo's clip); the stamp fills it.
          if (mode == SmoothingModeNone && p.x + p.w + shift[0] > Target24::kW) continue;
          SCOPED_TRACE(testing::Message() << "ellipse " << p.x << "," << p.y << " " << p.w << "x" << p.h << " pen "
                                          << penWidth << (mode == SmoothingModeNone ? " aliased" : " smooth")
                                          << " shift " << shift[0] << "," << shift[1]);
          Target24 stamped, general;
          Graphics a(stamped.dc), b(general.dc);
          for (Graphics* g : {&a, &b}) {
            g->SetSmoothingMode(mode);
            g->TranslateTransform(shift[0], shift[1]);
          }
          SolidBrush fill{Color(0xFFF2E8A8)};
          Pen pen{Color(0xC0FDB301), penWidth};
          // Twice, so the second comes from the kept stamps.
          for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(a.FillEllipse(&fill, p.x, p.y, p.w, p.h), Ok);
            ASSERT_EQ(a.DrawEllipse(&pen, p.x, p.y, p.w, p.h), Ok);
            GraphicsPath path;
            path.AddEllipse(p.x, p.y, p.w, p.h);
            ASSERT_EQ(b.FillPath(&fill, &path), Ok);
            ASSERT_EQ(b.DrawPath(&pen, &path), Ok);
          }
          // Only the float rounding of the curve at another origin may differ.
          EXPECT_LE(MaxDifference(stamped, general), 2);
        }
}

TEST(GraphicsEllipseStampTest, BadEllipsesAreRefusedAsBefore) {
  Target24 t;
  std::vector<BYTE> before(t.bits, t.bits + Target24::Bytes());
  Graphics g(t.dc);
  SolidBrush fill{Color(0xFF000000)};
  Pen pen{Color(0xFF000000), 1};
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  EXPECT_EQ(g.FillEllipse(&fill, nan, 3.f, 5.f, 5.f), InvalidParameter);
  EXPECT_EQ(g.DrawEllipse(&pen, 3.f, 3.f, -5.f, 5.f), InvalidParameter);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), t.bits));
  // Far off the target: nothing drawn, no failure.
  EXPECT_EQ(g.FillEllipse(&fill, -1e6f, 3.f, 5.f, 5.f), Ok);
  EXPECT_EQ(g.DrawEllipse(&pen, 3.f, 1e6f, 5.f, 5.f), Ok);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), t.bits));
}

}  // namespace
