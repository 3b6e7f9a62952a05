// Reference-image cases of the GDI+-shaped API, drawn into a 24-bit DIB
// (the map image's layout) unless a case says otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/platform/gdi/KyDibInfo.h"
#include "tests/support/KyVisualTest.h"

using namespace Gdiplus;

namespace {

// A DC with a white DIB section and a Graphics on it, set up as the drawing
// surface sets its graphics (anti-aliased geometry, grid-fitted text).
class Canvas {
 public:
  Canvas(int w, int h, int bpp = 24) : w_(w), h_(h), bpp_(bpp) {
    const BITMAPINFO info = KyDibInfo(w, h, bpp);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    SelectObject(dc_, bitmap_);
    std::memset(bits_, 0xFF, static_cast<size_t>(((w * bpp + 31) / 32) * 4) * h);
    g_ = std::make_unique<Graphics>(dc_);
    g_->SetSmoothingMode(SmoothingModeHighQuality);
    g_->SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    g_->SetInterpolationMode(InterpolationModeNearestNeighbor);
  }
  ~Canvas() {
    g_.reset();
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Graphics& G() { return *g_; }
  HDC Dc() const { return dc_; }
  KyPixelView View() const { return KyViewOfDib(bits_, w_, h_, bpp_); }
  // 0xRRGGBB of pixel (x, y), y from the top.
  unsigned At(int x, int y) const {
    const int stride = ((w_ * bpp_ + 31) / 32) * 4;
    const BYTE* p = static_cast<const BYTE*>(bits_) + (h_ - 1 - y) * stride + x * (bpp_ / 8);
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }

 private:
  int w_, h_, bpp_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  std::unique_ptr<Graphics> g_;
};

struct VisualCase {
  const char* name;
  int width, height;
  int tolerance;  // per channel; 0 for geometry
  std::function<void(Graphics&)> draw;
  int bpp = 24;
};

const Color kBlack(255, 0, 0, 0);
const Color kRed(255, 220, 30, 30);
const Color kBlue(255, 30, 60, 200);

// A Bitmap of 4 x 4 with a quarter in each of four colours, the top-right
// quarter half transparent.
std::unique_ptr<Bitmap> Quarters() {
  auto b = std::make_unique<Bitmap>(4, 4, PixelFormat32bppARGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool right = x >= 2, bottom = y >= 2;
      ARGB c = !right && !bottom ? 0xFFFF0000 : right && !bottom ? 0x800000FF : !right ? 0xFF00A000 : 0xFF000000;
      b->SetPixel(x, y, Color(c));
    }
  return b;
}

const VisualCase kCases[] = {
    {"gdiplus-dash-styles", 120, 70, 0,
     [](Graphics& g) {
       // Solid, dash, dot, dash-dot, dash-dot-dot, then a custom 4-1-1-1 pattern.
       for (int s = 0; s <= 5; ++s) {
         Pen pen(kBlack, 2.0f);
         if (s < 5)
           pen.SetDashStyle(static_cast<DashStyle>(s));
         else {
           const REAL pattern[] = {4, 1, 1, 1};
           pen.SetDashPattern(pattern, 4);
         }
         g.DrawLine(&pen, 10, 8 + s * 10, 110, 8 + s * 10);
       }
     }},
    {"gdiplus-one-pixel-lines", 40, 30, 0,
     [](Graphics& g) {
       // Width 1 at whole coordinates fills whole pixels: row 5, column 30.
       Pen pen(kBlack, 1.0f);
       g.DrawLine(&pen, 5, 5, 35, 5);
       g.DrawLine(&pen, 30, 10, 30, 25);
       g.DrawRectangle(&pen, 5, 10, 15, 12);
     }},
    {"gdiplus-caps-at-line-ends", 120, 60, 0,
     [](Graphics& g) {
       // Round and square end caps go on the line ends, dashes stay flat.
       Pen round(kBlue, 8.0f);
       round.SetStartCap(LineCapRound);
       round.SetEndCap(LineCapRound);
       g.DrawLine(&round, 15, 15, 105, 15);
       round.SetDashStyle(DashStyleDash);
       g.DrawLine(&round, 15, 35, 105, 35);
       Pen square(Color(128, 200, 0, 0), 6.0f);
       square.SetStartCap(LineCapSquare);
       square.SetEndCap(LineCapFlat);
       g.DrawLine(&square, 15, 50, 105, 50);
     }},
    {"gdiplus-joins", 140, 50, 0,
     [](Graphics& g) {
       const Point zig[] = {{10, 40}, {30, 10}, {50, 40}};
       const LineJoin joins[] = {LineJoinMiter, LineJoinBevel, LineJoinRound};
       for (int i = 0; i < 3; ++i) {
         Pen pen(kBlack, 6.0f);
         pen.SetLineJoin(joins[i]);
         Point pts[3];
         for (int k = 0; k < 3; ++k) pts[k] = Point(zig[k].X + i * 45, zig[k].Y);
         g.DrawLines(&pen, pts, 3);
       }
     }},
    {"gdiplus-fill-modes", 100, 50, 0,
     [](Graphics& g) {
       // A five-pointed star: alternate leaves the centre empty, winding fills it.
       const PointF star[] = {{25, 5}, {37, 45}, {5, 20}, {45, 20}, {13, 45}};
       SolidBrush brush(kRed);
       g.FillPolygon(&brush, star, 5, FillModeAlternate);
       PointF moved[5];
       for (int i = 0; i < 5; ++i) moved[i] = PointF(star[i].X + 50, star[i].Y);
       g.FillPolygon(&brush, moved, 5, FillModeWinding);
     }},
    {"gdiplus-pies-and-arcs", 160, 80, 0,
     [](Graphics& g) {
       // GDI+ angles: degrees clockwise from +x, geometric on the wide ellipse
       // (the 0-45 slice ends on the diagonal of its bounding box's centre).
       SolidBrush a(kRed), b(kBlue), c(Color(255, 40, 160, 40));
       g.FillPie(&a, 10, 10, 140, 60, 0.0f, 45.0f);
       g.FillPie(&b, 10, 10, 140, 60, 45.0f, 135.0f);
       g.FillPie(&c, 10, 10, 140, 60, 180.0f, 180.0f);
       Pen pen(kBlack, 1.0f);
       g.DrawArc(&pen, 10, 10, 140, 60, 0.0f, 90.0f);
       g.DrawLine(&pen, 80, 40, 110, 70);
     }},
    {"gdiplus-ellipses-and-beziers", 100, 60, 0,
     [](Graphics& g) {
       SolidBrush fill(Color(160, 30, 60, 200));
       Pen pen(kBlack, 1.5f);
       g.FillEllipse(&fill, 5, 5, 50, 30);
       g.DrawEllipse(&pen, 5, 5, 50, 30);
       GraphicsPath path;
       path.AddBezier(PointF(50, 55), PointF(60, 0), PointF(80, 60), PointF(95, 10));
       g.DrawPath(&pen, &path);
     }},
    {"gdiplus-gradients", 120, 60, 0,
     [](Graphics& g) {
       // Linear from red at the top to dark red at the bottom of a pie
       // (repeating beyond), and a path gradient off-centre in an ellipse.
       LinearGradientBrush linear(Point(30, 5), Point(30, 55), Color(255, 255, 0, 0), Color(255, 128, 0, 0));
       g.FillPie(&linear, 5, 5, 50, 50, 0.0f, 300.0f);
       GraphicsPath ball;
       ball.AddEllipse(65, 5, 50, 50);
       PathGradientBrush radial(&ball);
       radial.SetCenterPoint(Point(65 + 50 / 3, 5 + 50 / 3));
       radial.SetCenterColor(Color(255, 255, 255, 255));
       Color rim(255, 0, 90, 200);
       INT n = 1;
       radial.SetSurroundColors(&rim, &n);
       g.FillPath(&radial, &ball);
     }},
    {"gdiplus-region-from-rings", 60, 60, 0,
     [](Graphics& g) {
       // Rings combined by exclusive or: a hole, and an overlap left empty.
       HRGN all = CreateRectRgn(0, 0, 0, 0);
       const POINT outer[] = {{5, 5}, {40, 5}, {40, 40}, {5, 40}};
       const POINT hole[] = {{15, 15}, {30, 15}, {30, 30}, {15, 30}};
       const POINT other[] = {{30, 30}, {55, 30}, {55, 55}, {30, 55}};
       for (const POINT* ring : {outer, hole, other}) {
         HRGN r = CreatePolygonRgn(ring, 4, ALTERNATE);
         CombineRgn(all, all, r, RGN_XOR);
         DeleteObject(r);
       }
       Region* region = Region::FromHRGN(all);
       SolidBrush brush(kBlue);
       g.FillRegion(&brush, region);
       delete region;
       DeleteObject(all);
     }},
    {"gdiplus-images", 80, 40, 0,
     [](Graphics& g) {
       // Natural size, scaled with nearest neighbour, and with alpha 0.5.
       auto q = Quarters();
       g.DrawImage(q.get(), 2, 2);
       g.DrawImage(q.get(), 10, 2, 32, 32);
       ColorMatrix m{};
       for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
       m.m[3][3] = 0.5f;
       ImageAttributes attributes;
       attributes.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
       g.DrawImage(q.get(), Rect(46, 2, 32, 32), 0, 0, 4, 4, UnitPixel, &attributes);
     }},
    {"gdiplus-images-32bit", 40, 40, 0,
     [](Graphics& g) {
       // Into a 32-bit target, bilinear.
       auto q = Quarters();
       g.SetInterpolationMode(InterpolationModeBilinear);
       g.DrawImage(q.get(), 4, 4, 32, 32);
     },
     32},
};

// Text: grey anti-aliasing of hinted outlines is the same for the same
// FreeType and fonts; a tolerance of 8 absorbs rounding differences of glyph
// coverage between FreeType builds without hiding a moved or missing glyph.
const VisualCase kTextCases[] = {
    {"gdiplus-text-alignment", 160, 90, 8,
     [](Graphics& g) {
       Font font(FontFamily::GenericSansSerif(), 13.0f, FontStyleRegular, UnitPixel);
       SolidBrush brush(kBlack);
       Pen guide(Color(255, 200, 200, 200), 1.0f);
       g.DrawLine(&guide, 80, 0, 80, 90);
       const StringAlignment aligns[] = {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar};
       for (int i = 0; i < 3; ++i) {
         const int y = 15 + i * 30;
         g.DrawLine(&guide, 0, y, 160, y);
         StringFormat format;
         format.SetAlignment(aligns[i]);
         format.SetLineAlignment(StringAlignmentCenter);
         g.DrawString(u"Align Mg", -1, &font, PointF(80, REAL(y)), &format, &brush);
       }
     }},
    {"gdiplus-text-styles-and-hangul", 200, 80, 8,
     [](Graphics& g) {
       SolidBrush brush(kBlue);
       Font bold(FontFamily::GenericSansSerif(), 14.0f, FontStyleBold | FontStyleUnderline, UnitPixel);
       g.DrawString(u"Bold underlined", -1, &bold, PointF(4, 4), nullptr, &brush);
       Font italic(FontFamily::GenericSerif(), 14.0f, FontStyleItalic, UnitPixel);
       g.DrawString(u"Italic serif", -1, &italic, PointF(4, 26), nullptr, &brush);
       // Hangul under a Latin family comes from the Korean font.
       Font korean(FontFamily::GenericSansSerif(), 16.0f, FontStyleRegular, UnitPixel);
       g.DrawString(u"서울특별시 Seoul", -1, &korean, PointF(4, 50), nullptr, &brush);
     }},
    {"gdiplus-text-in-rectangle", 120, 70, 8,
     [](Graphics& g) {
       // Wrapped to the rectangle's width, centred both ways, clipped to it.
       Pen frame(Color(255, 180, 180, 180), 1.0f);
       g.DrawRectangle(&frame, 10, 10, 100, 50);
       Font font(FontFamily::GenericSansSerif(), 12.0f, FontStyleRegular, UnitPixel);
       StringFormat format;
       format.SetAlignment(StringAlignmentCenter);
       format.SetLineAlignment(StringAlignmentCenter);
       SolidBrush brush(kBlack);
       g.DrawString(u"A longer text wrapped inside its box", -1, &font, RectF(10, 10, 100, 50), &format, &brush);
     }},
    {"gdiplus-text-as-path", 140, 60, 8,
     [](Graphics& g) {
       // Glyph outlines centred on the origin, moved, stroked as a halo and filled.
       GraphicsPath path;
       StringFormat format;
       format.SetAlignment(StringAlignmentCenter);
       format.SetLineAlignment(StringAlignmentCenter);
       path.AddString(u"Halo", -1, FontFamily::GenericSansSerif(), FontStyleBold, 32.0f, Rect(0, 0, 0, 0), &format);
       Matrix move;
       move.Translate(70, 30);
       path.Transform(&move);
       Pen halo(Color(255, 255, 210, 0), 5.0f);
       halo.SetLineJoin(LineJoinRound);
       g.DrawPath(&halo, &path);
       SolidBrush fill(kBlack);
       g.FillPath(&fill, &path);
     }},
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const VisualCase& c, std::ostream* os) { *os << c.name; }

class GraphicsVisualTest : public ::testing::TestWithParam<VisualCase> {};

TEST_P(GraphicsVisualTest, MatchesReference) {
  const VisualCase& c = GetParam();
  KyPinTestFonts();
  Canvas canvas(c.width, c.height, c.bpp);
  c.draw(canvas.G());
  EXPECT_TRUE(KyMatchesReference(c.name, canvas.View(), c.tolerance));
}

std::string CaseName(const ::testing::TestParamInfo<VisualCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == '-') ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Geometry, GraphicsVisualTest, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Text, GraphicsVisualTest, ::testing::ValuesIn(kTextCases), CaseName);

TEST(GraphicsPixelTest, OnePixelPenCoversExactlyOneRow) {
  Canvas canvas(20, 10);
  Pen pen(kBlack, 1.0f);
  canvas.G().DrawLine(&pen, 2, 5, 18, 5);
  for (int x = 3; x < 18; ++x) {
    EXPECT_EQ(canvas.At(x, 5), 0x000000u) << x;
    EXPECT_EQ(canvas.At(x, 4), 0xFFFFFFu) << x;
    EXPECT_EQ(canvas.At(x, 6), 0xFFFFFFu) << x;
  }
}

TEST(GraphicsPixelTest, NonAntiAliasedRectanglesCoverWholePixels) {
  Canvas canvas(20, 20);
  canvas.G().SetSmoothingMode(SmoothingModeNone);
  SolidBrush brush(kBlack);
  canvas.G().FillRectangle(&brush, 2, 3, 5, 4);
  int filled = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (canvas.At(x, y) == 0) {
        ++filled;
        EXPECT_TRUE(x >= 2 && x < 7 && y >= 3 && y < 7) << x << "," << y;
      }
  EXPECT_EQ(filled, 20);
}

}  // namespace
