// Geometry spread over band workers must give the very pixels one thread
// gives: a scene of strokes (widths, dashes, caps, joins), fills (even-odd,
// winding, holes), small and large ellipses, alpha colours, shapes across
// the target's edges and beyond cairo's coordinate range, with and without
// anti-aliasing, interleaved with calls that are not spread (text, a
// gradient, whole-pixel rectangles, a DC), drawn with several band layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/platform/gdiplus/KyDibTarget24.h"
#include "platform/gdiplus/KyBandWorkers.h"

using namespace Gdiplus;

namespace {

using Target24 = kytest::KyDibTarget24<301, 203>;

class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : n_(seed) {}
  double Next() {  // 0 .. 1
    n_ = n_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(n_ >> 11) / static_cast<double>(1ull << 53);
  }
  REAL In(double lo, double hi) { return static_cast<REAL>(lo + Next() * (hi - lo)); }
  int Pick(int n) { return static_cast<int>(Next() * n) % n; }

 private:
  std::uint64_t n_;
};

Color RandomColour(Lcg& rng) {
  const BYTE alphas[] = {255, 255, 128, 40};
  return Color(alphas[rng.Pick(4)], static_cast<BYTE>(rng.Pick(256)), static_cast<BYTE>(rng.Pick(256)),
               static_cast<BYTE>(rng.Pick(256)));
}

// Draws the same calls for the same seed, in whatever graphics it is given.
void DrawScene(Graphics& g, HDC dc, std::uint64_t seed) {
  Lcg rng(seed);
  const double w = Target24::kW, h = Target24::kH;
  const Font font(FontFamily::GenericSansSerif(), 14.0f, FontStyleRegular, UnitPixel);
  for (int i = 0; i < 700; ++i) {
    g.SetSmoothingMode(rng.Pick(5) ? SmoothingModeHighQuality : SmoothingModeNone);
    g.SetPixelOffsetMode(rng.Pick(4) ? PixelOffsetModeDefault : PixelOffsetModeHalf);
    const int kind = rng.Pick(10);
    Pen pen(RandomColour(rng), rng.Pick(3) ? 1.0f : rng.In(0, 9));
    pen.SetLineJoin(static_cast<LineJoin>(rng.Pick(3)));
    if (rng.Pick(4) == 0) pen.SetDashStyle(static_cast<DashStyle>(1 + rng.Pick(4)));
    if (rng.Pick(4) == 0) pen.SetLineCap(LineCapRound, LineCapSquare, DashCapFlat);
    SolidBrush brush(RandomColour(rng));
    // Shapes 2 to 120 pixels across, a few of them off or across the edges.
    const double size = 2 + rng.Next() * rng.Next() * 118;
    const double cx = -20 + rng.Next() * (w + 40), cy = -20 + rng.Next() * (h + 40);
    std::vector<PointF> pts;
    const int n = 2 + rng.Pick(9);
    for (int k = 0; k < n; ++k) pts.emplace_back(rng.In(cx - size, cx + size), rng.In(cy - size, cy + size));
    if (kind == 0) {
      g.DrawLines(&pen, pts.data(), n);
    } else if (kind == 1) {
      std::vector<Point> ip;
      for (const PointF& p : pts) ip.emplace_back(static_cast<INT>(p.X), static_cast<INT>(p.Y));
      g.DrawLines(&pen, ip.data(), n);
      if (n >= 3) g.FillPolygon(&brush, ip.data(), n, FillModeAlternate);
    } else if (kind == 2) {
      g.FillPolygon(&brush, pts.data(), n, rng.Pick(2) ? FillModeAlternate : FillModeWinding);
    } else if (kind == 3) {
      // An area with a hole, filled and outlined as the polygon painter does.
      GraphicsPath path;
      const REAL s = static_cast<REAL>(size), x = static_cast<REAL>(cx), y = static_cast<REAL>(cy);
      const PointF outer[] = {{x - s, y - s}, {x + s, y - s / 2}, {x + s / 2, y + s}, {x - s, y + s}};
      const PointF hole[] = {{x - s / 3, y - s / 3}, {x + s / 3, y - s / 3}, {x, y + s / 3}};
      path.AddPolygon(outer, 4);
      path.AddPolygon(hole, 3);
      g.FillPath(&brush, &path);
      g.DrawPath(&pen, &path);
    } else if (kind <= 6) {
      // Point symbols (stamps) and larger ellipses.
      const REAL d = kind == 6 ? static_cast<REAL>(size) : rng.In(1, 12);
      g.FillEllipse(&brush, static_cast<REAL>(cx), static_cast<REAL>(cy), d, d);
      g.DrawEllipse(&pen, static_cast<REAL>(cx), static_cast<REAL>(cy), d, d);
    } else if (kind == 7) {
      // Far beyond cairo's fixed-point range, across the target.
      const PointF far[] = {{-5e6f, static_cast<REAL>(cy)}, {static_cast<REAL>(cx), static_cast<REAL>(cy) + 3},
                            {5e6f, static_cast<REAL>(cy) + 40}};
      g.DrawLines(&pen, far, 3);
      g.FillPolygon(&brush, far, 3);
    } else if (i % 7 == 0) {
      // Calls that are not spread, over the spread ones.
      const int which = rng.Pick(4);
      if (which == 0) {
        g.DrawString(u"Band", -1, &font, PointF(static_cast<REAL>(cx), static_cast<REAL>(cy)), &brush);
      } else if (which == 1) {
        LinearGradientBrush gradient(PointF(0, 0), PointF(static_cast<REAL>(size), 5), RandomColour(rng),
                                     RandomColour(rng));
        g.FillPolygon(&gradient, pts.data(), n);
      } else if (which == 2) {
        g.SetSmoothingMode(SmoothingModeNone);
        g.FillRectangle(&brush, static_cast<INT>(cx), static_cast<INT>(cy), 9, 6);
      } else {
        HDC hdc = g.GetHDC();
        EXPECT_EQ(hdc, dc);
        MoveToEx(hdc, static_cast<int>(cx), static_cast<int>(cy), nullptr);
        LineTo(hdc, static_cast<int>(cx) + 9, static_cast<int>(cy) + 4);
        g.ReleaseHDC(hdc);
      }
    }
  }
}

TEST(GraphicsBandTest, SpreadDrawingGivesTheSingleThreadsPixels) {
  Target24 single;
  {
    Graphics g(single.dc);
    DrawScene(g, single.dc, 7);
  }
  const std::vector<BYTE> expected = single.Pixels();
  ASSERT_NE(expected, Target24().Pixels());

  // Threads and bands: one band, more bands than threads, bands a few rows
  // high (many edges), more threads than bands would need.
  const struct {
    int threads, bands;
  } layouts[] = {{1, 1}, {3, 7}, {4, 37}, {8, 8}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(testing::Message() << layout.threads << " threads, " << layout.bands << " bands");
    KyBandWorkers workers(layout.threads, layout.bands);
    Target24 spread;
    {
      Graphics g(spread.dc);
      ASSERT_EQ(g.SetBandWorkers(&workers), Ok);
      DrawScene(g, spread.dc, 7);
      // Left spreading: the graphics' end waits for the workers.
    }
    const std::vector<BYTE> actual = spread.Pixels();
    size_t differing = 0, first = actual.size();
    for (size_t i = 0; i < actual.size(); ++i)
      if (actual[i] != expected[i]) {
        ++differing;
        if (first == actual.size()) first = i;
      }
    const size_t rowBytes = Target24::Bytes() / Target24::kH;
    EXPECT_EQ(differing, 0u) << "first at row " << first / rowBytes << ", column " << first % rowBytes / 3;
  }
}

TEST(GraphicsBandTest, FlushAndTheAbortFlag) {
  KyBandWorkers workers(3, 6);
  Target24 t;
  const std::vector<BYTE> before = t.Pixels();
  Graphics g(t.dc);
  bool abort = true;
  ASSERT_EQ(g.SetBandWorkers(&workers, &abort), Ok);
  SolidBrush brush(Color(255, 10, 20, 30));
  // Raised: what is queued is dropped.
  for (int i = 0; i < 500; ++i) EXPECT_EQ(g.FillEllipse(&brush, 10.0f + i % 250, 20.0f + i % 150, 30.0f, 30.0f), Ok);
  g.Flush();
  EXPECT_EQ(t.Pixels(), before);
  // Lowered: drawn, and in the pixels once Flush returns.
  abort = false;
  EXPECT_EQ(g.FillEllipse(&brush, 100.0f, 100.0f, 40.0f, 40.0f), Ok);
  g.Flush();
  const size_t row = Target24::kH - 1 - 120;  // bottom-up rows
  const BYTE* centre = t.bits + row * (Target24::Bytes() / Target24::kH) + 120 * 3;
  EXPECT_EQ(centre[0], 30);
  EXPECT_EQ(centre[1], 20);
  EXPECT_EQ(centre[2], 10);
  // Back on this thread.
  EXPECT_EQ(g.SetBandWorkers(nullptr), Ok);
  EXPECT_EQ(g.FillEllipse(&brush, 200.0f, 100.0f, 40.0f, 40.0f), Ok);
}

}  // namespace
