#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/view/KyViewTransform.h"

namespace {

// The renderer's view: screen 0, 0 to width, height, then a box set as extent.
KyViewTransform MakeView(int width, int height, double minx, double miny, double maxx, double maxy) {
  KyViewTransform v(0, 0, 10, 10, 0, 0, 10, 10);
  v.SetScreenCorner(width, height);
  v.SetExtentMin(minx, miny);
  v.SetExtentMax(maxx, maxy);
  return v;
}

std::vector<double> Derived(const KyViewTransform& v) {
  return {v.dFitSide_,     v.dMarginX_,        v.dMarginY_, v.dAspectY_,        v.dAspectX_, v.dWorldPerPixelY_,
          v.dScreenBaseY_, v.dPixelPerWorldX_, v.dOriginX_, v.dPixelPerWorldY_, v.dOriginY_, v.dWorldPerPixelX_};
}

void ExpectFinite(const KyViewTransform& v) {
  for (double d : Derived(v)) EXPECT_TRUE(std::isfinite(d)) << d;
  for (double d : {v.dMinX_, v.dMinY_, v.dMaxX_, v.dMaxY_}) EXPECT_TRUE(std::isfinite(d)) << d;
}

TEST(RoundToInt, RoundsHalfAwayFromZeroAndClampsFarValues) {
  struct Case {
    double v;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {0.5, 1},
      {-0.5, -1},
      {1.49, 1},
      {-1.49, -1},
      {2.5, 3},
      {-2.5, -3},
      {0.49999, 0},
      {1e9, 1000000000},
      {-1e9, -1000000000},
      {1e12, 1073741823},  // beyond the pixel range: clamped, not wrapped to INT_MIN
      {-1e12, -1073741823},
      {std::numeric_limits<double>::infinity(), 1073741823},
      {-std::numeric_limits<double>::infinity(), -1073741823},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
  const std::int32_t nan = RoundToInt(std::numeric_limits<double>::quiet_NaN());
  EXPECT_LE(std::abs(nan), 1073741823);
}

TEST(KyViewTransform, NewViewHasZeroDerivedMembers) {
  KyViewTransform v(0, 0, 10, 10, 0, 0, 10, 10);
  for (double d : Derived(v)) EXPECT_EQ(d, 0.0);
  EXPECT_EQ(v.GetScreenWidth(), 10);
  EXPECT_EQ(v.GetScreenHeight(), 10);
}

TEST(KyViewTransform, FitsTheReferenceShapeIntoTheSmallerWindowSide) {
  KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
  EXPECT_DOUBLE_EQ(v.dFitSide_, 600);
  EXPECT_DOUBLE_EQ(v.dAspectY_, 0.75);
  EXPECT_DOUBLE_EQ(v.dAspectX_, 1);
  EXPECT_DOUBLE_EQ(v.dMarginX_, 100);
  EXPECT_DOUBLE_EQ(v.dMarginY_, 75);
  int sx, sy;
  v.WorldToScreen(0, 0, &sx, &sy);
  EXPECT_EQ(sx, 100);
  EXPECT_EQ(sy, 525);
  v.WorldToScreen(400, 300, &sx, &sy);
  EXPECT_EQ(sx, 700);
  EXPECT_EQ(sy, 75);
  EXPECT_EQ(v.WorldToScreenX(400), 700);
  EXPECT_EQ(v.WorldToScreenY(300), 75);

  KyViewTransform square = MakeView(800, 600, 0, 0, 10, 10);
  EXPECT_DOUBLE_EQ(square.dMarginX_, 100);
  EXPECT_DOUBLE_EQ(square.dMarginY_, 0);
  EXPECT_DOUBLE_EQ(square.dPixelPerWorldX_, 60);
  EXPECT_DOUBLE_EQ(square.dPixelPerWorldY_, 60);
}

// Pixels -> map -> pixels gives the same pixel; map -> pixels -> map lands
// within half a pixel, for several windows, extents and zooms.
TEST(KyViewTransform, RoundTripsAtSeveralZoomsAndWindowSizes) {
  struct Size {
    int w, h;
  };
  struct Box {
    double x0, y0, x1, y1;
  };
  const Size sizes[] = {{800, 600}, {600, 800}, {1920, 1080}, {37, 1001}, {1, 1}};
  const Box boxes[] = {{0, 0, 400, 300}, {-180, -90, 180, 90}, {4.5e5, 4.1e6, 4.6e5, 4.12e6}, {0, 0, 1e-3, 2e-3}};
  const double zooms[] = {1, 0.9, 2, 1000, 1e-3};
  for (const Size& s : sizes) {
    for (const Box& b : boxes) {
      for (double z : zooms) {
        KyViewTransform v = MakeView(s.w, s.h, b.x0, b.y0, b.x1, b.y1);
        v.Zoom(z);
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " box " << b.x0 << " zoom " << z);
        for (int sx = 0; sx <= s.w; sx += std::max(1, s.w / 7)) {
          for (int sy = 0; sy <= s.h; sy += std::max(1, s.h / 7)) {
            const double x = v.ScreenToWorldX(sx);
            const double y = v.ScreenToWorldY(sy);
            ASSERT_EQ(v.WorldToScreenX(x), sx);
            ASSERT_EQ(v.WorldToScreenY(y), sy);
          }
        }
        for (int i = 0; i <= 10; ++i) {
          const double x = v.dMinX_ + (v.dMaxX_ - v.dMinX_) * i / 10.3;
          const double y = v.dMinY_ + (v.dMaxY_ - v.dMinY_) * i / 9.7;
          ASSERT_NEAR(v.ScreenToWorldX(v.WorldToScreenX(x)), x, v.dWorldPerPixelX_ * 0.5 * (1 + 1e-9));
          ASSERT_NEAR(v.ScreenToWorldY(v.WorldToScreenY(y)), y, v.dWorldPerPixelY_ * 0.5 * (1 + 1e-9));
        }
      }
    }
  }
}

// The screen-to-map form counts from the screen origin, so a view whose
// origin is not 0, 0 still round-trips.
TEST(KyViewTransform, RoundTripsWithAScreenOrigin) {
  KyViewTransform v = MakeView(850, 630, 0, 0, 400, 300);
  v.SetScreenOrigin(50, 30);
  EXPECT_EQ(v.WorldToScreenX(0), 150);
  EXPECT_EQ(v.WorldToScreenY(0), 555);
  for (int sx : {50, 123, 700, 850}) EXPECT_EQ(v.WorldToScreenX(v.ScreenToWorldX(sx)), sx);
  for (int sy : {30, 77, 555, 630}) EXPECT_EQ(v.WorldToScreenY(v.ScreenToWorldY(sy)), sy);
}

// The scale bar's reading of the view at 96 pixels per inch (37 pixels per
// centimetre): 100 map units per pixel column is 1:370000.
TEST(KyViewTransform, ScreenToMapGivesTheScaleBarsScale) {
  KyViewTransform v = MakeView(800, 600, 0, 0, 60000, 60000);
  const int n = static_cast<int>(96 * 0.39370078740157477);
  ASSERT_EQ(n, 37);
  EXPECT_NEAR(std::fabs(v.ScreenToWorldX(0) - v.ScreenToWorldX(n)) / 0.01, 370000, 1e-6);
}

TEST(KyViewTransform, ZoomKeepsTheCentreAndFollowsTheReferenceShape) {
  for (double factor : {2.0, 0.5, 0.9, 3.7, 1000.0}) {
    KyViewTransform v = MakeView(800, 600, 100, 200, 500, 500);
    const double cx = v.GetCenterX(), cy = v.GetCenterY();
    const int px = v.WorldToScreenX(cx), py = v.WorldToScreenY(cy);
    const double width = v.dMaxX_ - v.dMinX_;
    v.Zoom(factor);
    EXPECT_NEAR(v.GetCenterX(), cx, 1e-9) << factor;
    EXPECT_NEAR(v.GetCenterY(), cy, 1e-9) << factor;
    EXPECT_EQ(v.WorldToScreenX(cx), px) << factor;
    EXPECT_EQ(v.WorldToScreenY(cy), py) << factor;
    EXPECT_NEAR((v.dMaxX_ - v.dMinX_) / (width / factor), 1, 1e-9) << factor;
    EXPECT_NEAR(v.dPixelPerWorldX_ / v.dPixelPerWorldY_, 1, 1e-9) << factor;
  }
  // A current extent of another shape takes the reference shape again.
  KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
  v.dMaxY_ = 600;
  v.Zoom(2);
  EXPECT_DOUBLE_EQ(v.dMaxX_ - v.dMinX_, 200);
  EXPECT_DOUBLE_EQ(v.dMaxY_ - v.dMinY_, 150);
  EXPECT_DOUBLE_EQ(v.GetCenterY(), 300);
}

TEST(KyViewTransform, ZoomByANonPositiveOrNonFiniteFactorChangesNothing) {
  for (double factor : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
    v.Zoom(factor);
    EXPECT_EQ(v.dMinX_, 0);
    EXPECT_EQ(v.dMaxX_, 400);
    EXPECT_EQ(v.dMinY_, 0);
    EXPECT_EQ(v.dMaxY_, 300);
    ExpectFinite(v);
  }
}

TEST(KyViewTransform, PanAndCenterMoveTheExtentOnly) {
  KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
  v.Pan(10, -20);
  EXPECT_DOUBLE_EQ(v.dMinX_, -10);
  EXPECT_DOUBLE_EQ(v.dMaxX_, 390);
  EXPECT_DOUBLE_EQ(v.dMinY_, 20);
  EXPECT_DOUBLE_EQ(v.dMaxY_, 320);
  EXPECT_EQ(v.WorldToScreenX(-10), 100);
  v.CenterAt(1000, 2000);
  EXPECT_DOUBLE_EQ(v.GetCenterX(), 1000);
  EXPECT_DOUBLE_EQ(v.GetCenterY(), 2000);
  EXPECT_DOUBLE_EQ(v.dMaxX_ - v.dMinX_, 400);
  EXPECT_DOUBLE_EQ(v.dMaxY_ - v.dMinY_, 300);
  EXPECT_EQ(v.WorldToScreenX(1000), 400);
  EXPECT_EQ(v.WorldToScreenY(2000), 300);
  // The reference extent stays.
  EXPECT_EQ(v.dRefMinX_, 0);
  EXPECT_EQ(v.dRefMaxY_, 300);
}

// The renderer's box-with-margin zoom: the box, then Zoom (0.9).
TEST(KyViewTransform, BoxWithMarginFillsNineTenthsOfTheFittedArea) {
  KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
  v.Zoom(0.9);
  auto sx = [&](double x) { return (x - v.dMinX_) * v.dPixelPerWorldX_ + v.dOriginX_; };
  auto sy = [&](double y) { return (v.dMinY_ - y) * v.dPixelPerWorldY_ + v.dOriginY_; };
  EXPECT_NEAR(sx(0), 130, 1e-9);
  EXPECT_NEAR(sx(400), 670, 1e-9);
  EXPECT_NEAR(sy(0), 502.5, 1e-9);
  EXPECT_NEAR(sy(300), 97.5, 1e-9);
}

TEST(KyViewTransform, ZoomToRect) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    double minx, miny, maxx, maxy;  // expected extent
  };
  // 800 x 600 window, square reference extent 0..1000 (600 x 600 fitted area).
  const Case cases[] = {
      {"point: nothing", 20, 20, 20, 20, 0, 0, 1000, 1000},
      // zero height: k = window map width / 100 = 1333.3 / 100
      {"flat rect zooms by width", 0, 50, 100, 50, 12.5, 12.5, 87.5, 87.5},
      // taller: the height spans the window (600 px = 200 units)
      {"tall rect zooms by height", 0, 0, 50, 200, -75, 0, 125, 200},
      // 100 x 90 units, wider than tall but narrower than the window's shape:
      // the height fills the window first, so all of the box shows.
      {"wide rect narrower than the window", 0, 90, 100, 0, 5, 0, 95, 90},
      // 200 x 90 units, wider than the window's shape: the width spans it.
      {"rect wider than the window", 0, 90, 200, 0, 25, -30, 175, 120},
  };
  for (const Case& c : cases) {
    KyViewTransform v = MakeView(800, 600, 0, 0, 1000, 1000);
    v.ZoomToRect(c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(v.dMinX_, c.minx, 1e-9) << c.name;
    EXPECT_NEAR(v.dMinY_, c.miny, 1e-9) << c.name;
    EXPECT_NEAR(v.dMaxX_, c.maxx, 1e-9) << c.name;
    EXPECT_NEAR(v.dMaxY_, c.maxy, 1e-9) << c.name;
  }
  // The whole 100 x 90 box is on screen, centred, with the window's shape.
  KyViewTransform v = MakeView(800, 600, 0, 0, 1000, 1000);
  v.ZoomToRect(0, 90, 100, 0);
  EXPECT_NEAR(v.ScreenToWorldY(0), 90, 1e-9);
  EXPECT_NEAR(v.ScreenToWorldY(600), 0, 1e-9);
  EXPECT_NEAR(v.ScreenToWorldX(0), -10, 1e-9);
  EXPECT_NEAR(v.ScreenToWorldX(800), 110, 1e-9);
}

// A first layer of one point, or of points on one line, sets a box without
// width or height. The view still has a finite scale, shows the box's centre
// in the middle of the fitted area and keeps zooming.
TEST(KyViewTransform, DegenerateExtentsKeepAFiniteWorkingView) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    double pixelsPerUnit;  // expected before zooming
  };
  const Case cases[] = {
      {"point", 5, 5, 5, 5, 600 / KyViewTransform::kDegenerateSide},
      {"point at origin", 0, 0, 0, 0, 600 / KyViewTransform::kDegenerateSide},
      {"horizontal line", 0, 5, 100, 5, 6},
      {"vertical line", 5, -50, 5, 50, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KyViewTransform v = MakeView(800, 600, c.x0, c.y0, c.x1, c.y1);
    ExpectFinite(v);
    EXPECT_DOUBLE_EQ(v.dPixelPerWorldX_, c.pixelsPerUnit);
    EXPECT_DOUBLE_EQ(v.dPixelPerWorldY_, c.pixelsPerUnit);
    const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    EXPECT_EQ(v.WorldToScreenX(cx), 400);
    EXPECT_EQ(v.WorldToScreenY(cy), 300);
    EXPECT_EQ(v.WorldToScreenX(v.ScreenToWorldX(123)), 123);
    EXPECT_EQ(v.WorldToScreenY(v.ScreenToWorldY(456)), 456);

    v.Zoom(0.9);  // the first layer's margin
    ExpectFinite(v);
    EXPECT_NEAR(v.dPixelPerWorldX_, c.pixelsPerUnit * 0.9, 1e-9);
    EXPECT_EQ(v.WorldToScreenX(cx), 400);
    v.Zoom(2);
    EXPECT_NEAR(v.dPixelPerWorldX_, c.pixelsPerUnit * 1.8, 1e-9);
    v.ZoomToRect(cx - 1, cy - 1, cx + 1, cy + 1);
    ExpectFinite(v);
    EXPECT_EQ(v.WorldToScreenY(cy), 300);
  }
}

// A window without area (minimised) keeps the last scale: no division by zero
// reaches the extent through later zooms.
TEST(KyViewTransform, WindowWithoutAreaKeepsTheLastScale) {
  KyViewTransform v = MakeView(800, 600, 0, 0, 400, 300);
  const double ppw = v.dPixelPerWorldX_;
  v.SetScreenCorner(0, 0);
  ExpectFinite(v);
  EXPECT_EQ(v.dPixelPerWorldX_, ppw);
  v.ZoomToRect(10, 10, 20, 30);
  v.Zoom(2);
  ExpectFinite(v);
  v.SetScreenCorner(800, 600);
  ExpectFinite(v);
  EXPECT_DOUBLE_EQ(v.GetCenterX(), 15);
  EXPECT_DOUBLE_EQ(v.GetCenterY(), 20);
}

TEST(KyViewTransform, ScreenSizeIsTheTruncatedAbsoluteDifference) {
  KyViewTransform v(10, 20, 810, 620, 0, 0, 1, 1);
  EXPECT_EQ(v.GetScreenWidth(), 800);
  EXPECT_EQ(v.GetScreenHeight(), 600);
  v.dScreenX1_ = -5.7;
  EXPECT_EQ(v.GetScreenWidth(), 15);
}

}  // namespace
