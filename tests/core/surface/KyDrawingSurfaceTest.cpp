#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "tests/support/KyVisualTest.h"

using namespace Gdiplus;

namespace {

// A 24-bit memory bitmap, cleared white, with a surface attached as the
// renderer attaches its map image's.
class SurfaceFixture {
 public:
  SurfaceFixture(int w, int h, BYTE bpp = 24) : bitmap_(bpp), surface_(false) {
    KyPinTestFonts();
    bitmap_.Resize(nullptr, w, h);
    std::memset(bitmap_.GetBits(), 0xFF, static_cast<size_t>(bitmap_.GetStride()) * h);
    surface_.AttachDc(bitmap_.GetMemDC());
  }
  KyDrawingSurface& S() { return surface_; }
  KyMemoryBitmap& B() { return bitmap_; }
  KyPixelView View() const {
    return KyViewOfDib(bitmap_.GetBits(), bitmap_.GetWidth(), bitmap_.GetHeight(), bitmap_.GetBitsPerPixel());
  }
  unsigned At(int x, int y) const {
    const BYTE* p = static_cast<const BYTE*>(bitmap_.GetBits()) + (bitmap_.GetHeight() - 1 - y) * bitmap_.GetStride() +
                    x * (bitmap_.GetBitsPerPixel() / 8);
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }
  std::vector<BYTE> Snapshot() const {
    const BYTE* p = static_cast<const BYTE*>(bitmap_.GetBits());
    return std::vector<BYTE>(p, p + static_cast<size_t>(bitmap_.GetStride()) * bitmap_.GetHeight());
  }

 private:
  KyMemoryBitmap bitmap_;
  KyDrawingSurface surface_;
};

struct SurfaceCase {
  const char* name;
  int width, height;
  int tolerance;
  std::function<void(KyDrawingSurface&)> draw;
};

const COLORREF kRed = RGB(220, 20, 20);
const COLORREF kBlue = RGB(20, 60, 200);

// Geometry is exact (tolerance 0). Text allows 8 per channel: the same fonts
// rasterised by another FreeType build may shift coverage by a few levels,
// while a missing, moved or re-sized glyph still differs by far more.
const SurfaceCase kCases[] = {
    {"surface-fill-rect-reversed-corners", 30, 30, 0,
     [](KyDrawingSurface& s) {
       s.SetFillColor(255, kRed);
       s.FillRect(10, 20, 0, 0);  // the rectangle 0, 0, 10 wide, 20 high
       s.SetPen(255, RGB(0, 0, 0), 1.0f, 0);
       s.FillAndFrameRect(27, 27, 15, 5);
     }},
    {"surface-hollow-fill-then-red", 40, 20, 0,
     [](KyDrawingSurface& s) {
       s.SetHollowFill();
       s.FillRect(2, 2, 18, 18);  // paints nothing
       s.SetFillColor(255, kRed);
       s.FillRect(22, 2, 38, 18);
     }},
    {"surface-dash-styles", 110, 60, 0,
     [](KyDrawingSurface& s) {
       for (int style = 0; style <= 4; ++style) {
         s.SetPen(255, kBlue, 1.0f, style);
         s.DrawLine(5, 6 + style * 11, 105, 6 + style * 11);
       }
     }},
    {"surface-round-rect-and-gradient-ellipse", 120, 60, 0,
     [](KyDrawingSurface& s) {
       s.SetFillColor(200, RGB(64, 64, 64));
       s.SetPen(255, RGB(255, 255, 255), 1.0f, 0);
       s.FillAndFrameRoundRect(5, 5, 60, 40, 10);
       s.FillGradientEllipse(65, 5, 50, 50, Color(255, 255, 255, 255), Color(255, 200, 40, 40));
     }},
    {"surface-halo-text", 140, 40, 8,
     [](KyDrawingSurface& s) {
       // Black text with a white one-pixel halo over a grey band.
       s.SetFillColor(255, RGB(120, 140, 160));
       s.FillRect(0, 0, 140, 40);
       s.SetFont(u"DejaVu Sans", 14.0f, FontStyleRegular);
       s.DrawHaloText(u"Halo text", 70, 20, RGB(0, 0, 0), RGB(255, 255, 255), 255, 1);
     }},
    {"surface-hangul-text", 160, 40, 8,
     [](KyDrawingSurface& s) {
       s.SetFont(u"NanumGothic", 16.0f, FontStyleRegular);
       s.SetTextColor(255, RGB(0, 0, 0));
       s.DrawText(u"한글 지도 라벨", 80, 20, 1);
     }},
    {"surface-font-fallback-sizes", 160, 50, 8,
     [](KyDrawingSurface& s) {
       // A missing family at 8 pixels becomes 돋움 at 11, regular; at 14 it
       // stays 14 and turns bold.
       s.SetTextColor(255, RGB(0, 0, 0));
       s.SetFont(u"No Such Family", 8.0f, FontStyleRegular);
       s.DrawText(u"Fallback 8 -> 11", 4, 12, 0);
       s.SetFont(u"No Such Family", 14.0f, FontStyleRegular);
       s.DrawText(u"Fallback 14 bold", 4, 34, 0);
     }},
    {"surface-text-in-rect", 120, 50, 8,
     [](KyDrawingSurface& s) {
       s.SetPen(255, RGB(160, 160, 160), 1.0f, 0);
       s.FrameRect(10, 5, 110, 45);
       s.SetTextColor(255, kBlue);
       s.SetFont(u"DejaVu Sans", 12.0f, FontStyleBold);
       s.DrawTextInRect(u"Legend", 10, 5, 100, 40, 1, 1);
     }},
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class KyDrawingSurfaceVisualTest : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(KyDrawingSurfaceVisualTest, MatchesReference) {
  const SurfaceCase& c = GetParam();
  SurfaceFixture f(c.width, c.height);
  c.draw(f.S());
  EXPECT_TRUE(KyMatchesReference(c.name, f.View(), c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Cases, KyDrawingSurfaceVisualTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

std::u16string FamilyOf(const KyDrawingSurface& s) {
  WCHAR name[LF_FACESIZE] = {};
  s.GetFontFamily()->GetFamilyName(name);
  return name;
}

TEST(KyDrawingSurfaceTest, StartsWithTheDefaultObjects) {
  KyPinTestFonts();
  KyDrawingSurface s(false);
  EXPECT_EQ(s.GetGraphics(), nullptr);
  EXPECT_EQ(s.GetHdc(), nullptr);
  Color c;
  s.GetPen()->GetColor(&c);
  EXPECT_EQ(c.GetValue(), 0xFF000000u);
  EXPECT_EQ(s.GetPen()->GetWidth(), 1.0f);
  EXPECT_EQ(s.GetPen()->GetLineJoin(), LineJoinRound);
  EXPECT_EQ(s.GetPen()->GetStartCap(), LineCapFlat);
  EXPECT_EQ(s.GetPen()->GetEndCap(), LineCapFlat);
  EXPECT_EQ(s.GetFillBrush()->GetArgb(), 0xFFFFFFFFu);
  EXPECT_EQ(s.GetTextBrush()->GetArgb(), 0xFFFFFFFFu);
  // 굴림 is not installed here: the generic sans-serif family at 10 points.
  EXPECT_EQ(FamilyOf(s), u"DejaVu Sans");
  EXPECT_EQ(s.GetFont()->GetSize(), 10.0f);
  EXPECT_EQ(s.GetFont()->GetUnit(), UnitPoint);
  EXPECT_FALSE(s.IsAntiAliasText());
}

TEST(KyDrawingSurfaceTest, MissingFamilyFallsBackToDotumWithTheSizeRules) {
  struct Row {
    float size;
    int style;
    float expectedSize;
    int expectedStyle;
  };
  const Row rows[] = {{8, 0, 11, 0}, {14, 0, 14, FontStyleBold}, {11.5f, 2, 11.5f, 2}, {12, 0, 12, 0}, {13, 4, 13, 5}};
  for (const Row& r : rows) {
    SurfaceFixture f(10, 10);
    f.S().SetFont(u"No Such Family", r.size, r.style);
    EXPECT_EQ(FamilyOf(f.S()), u"돋움") << r.size;
    EXPECT_EQ(f.S().GetFont()->GetSize(), r.expectedSize) << r.size;
    EXPECT_EQ(f.S().GetFont()->GetStyle(), r.expectedStyle) << r.size;
    EXPECT_EQ(f.S().GetFont()->GetUnit(), UnitPixel);
  }
}

TEST(KyDrawingSurfaceTest, InstalledFamilyIsTakenAsGiven) {
  SurfaceFixture f(10, 10);
  f.S().SetFont(u"DejaVu Sans", 8.0f, FontStyleItalic);
  EXPECT_EQ(FamilyOf(f.S()), u"DejaVu Sans");
  EXPECT_EQ(f.S().GetFont()->GetSize(), 8.0f);
  EXPECT_EQ(f.S().GetFont()->GetStyle(), FontStyleItalic);
}

TEST(KyDrawingSurfaceTest, FallbackSwitchesAntiAliasedTextBackToGridFit) {
  SurfaceFixture f(10, 10);
  f.S().SetAntiAliasText(true);
  EXPECT_EQ(f.S().GetGraphics()->GetTextRenderingHint(), TextRenderingHintAntiAlias);
  f.S().SetFont(u"No Such Family", 12.0f, 0);
  EXPECT_FALSE(f.S().IsAntiAliasText());
  EXPECT_EQ(f.S().GetGraphics()->GetTextRenderingHint(), TextRenderingHintAntiAliasGridFit);
  // The same without graphics attached must not touch a missing graphics.
  KyDrawingSurface detached(false);
  detached.SetAntiAliasText(true);
  detached.SetFont(u"No Such Family", 12.0f, 0);
  EXPECT_FALSE(detached.IsAntiAliasText());
}

TEST(KyDrawingSurfaceTest, WithoutDotumTheGenericFamilyEndsTheFallback) {
  KyPinTestFontsWithoutDotum();
  {
    KyDrawingSurface s(false);
    s.SetFont(u"No Such Family", 9.0f, 0);
    EXPECT_EQ(FamilyOf(s), u"DejaVu Sans");
    EXPECT_EQ(s.GetFont()->GetSize(), 11.0f);
    EXPECT_TRUE(s.GetFont()->IsAvailable());
  }
  KyPinTestFonts();
}

TEST(KyDrawingSurfaceTest, AnUnusableSizeKeepsTheCurrentFont) {
  SurfaceFixture f(10, 10);
  f.S().SetFont(u"DejaVu Sans", 9.0f, 0);
  // No font takes these sizes, and the fallback's size rules do not mend them.
  for (float bad : {std::nanf(""), INFINITY}) {
    f.S().SetFont(u"DejaVu Sans", bad, 0);
    EXPECT_EQ(FamilyOf(f.S()), u"DejaVu Sans");
    EXPECT_EQ(f.S().GetFont()->GetSize(), 9.0f);
  }
  // A negative size fails the first family and the fallback raises it to 11.
  f.S().SetFont(u"DejaVu Sans", -4.0f, 0);
  EXPECT_EQ(FamilyOf(f.S()), u"돋움");
  EXPECT_EQ(f.S().GetFont()->GetSize(), 11.0f);
}

TEST(KyDrawingSurfaceTest, HaloTextLeavesTheTextBrushAtTheTextColour) {
  SurfaceFixture f(60, 20);
  f.S().DrawHaloText(u"x", 30, 10, RGB(10, 20, 30), RGB(255, 255, 255), 128, 1);
  EXPECT_EQ(f.S().GetTextBrush()->GetArgb(), 0x800A141Eu);
}

TEST(KyDrawingSurfaceTest, MeasuresTextCellsPlusThree) {
  SurfaceFixture f(10, 10);
  f.S().SetFont(u"DejaVu Sans", 20.0f, 0);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  EXPECT_TRUE(f.S().MeasureText(u"M", &w1, &h1));
  EXPECT_TRUE(f.S().MeasureText(u"MM", &w2, &h2));
  EXPECT_EQ(h1, h2);
  EXPECT_GE(h1, 20);  // one line of a 20-pixel font
  EXPECT_LT(h1, 30);
  EXPECT_EQ(w2 - w1, w1 - 3);  // cells add up; the 3 is added once
  int we = -1, he = -1;
  EXPECT_TRUE(f.S().MeasureText(u"", &we, &he));
  EXPECT_EQ(we, 3);
  EXPECT_EQ(he, 0);
  // Measuring needs no attached graphics.
  KyDrawingSurface detached(false);
  detached.SetFont(u"DejaVu Sans", 20.0f, 0);
  int wd = 0, hd = 0;
  detached.MeasureText(u"M", &wd, &hd);
  EXPECT_EQ(wd, w1);
  EXPECT_EQ(hd, h1);
}

TEST(KyDrawingSurfaceTest, TextPathBoundsAreTheGlyphOutlines) {
  SurfaceFixture f(10, 10);
  f.S().SetFont(u"DejaVu Sans", 20.0f, 0);
  Rect wide, narrow;
  EXPECT_TRUE(f.S().GetTextPathBounds(u"WWW", &wide));
  EXPECT_TRUE(f.S().GetTextPathBounds(u"i", &narrow));
  EXPECT_GT(wide.Width, 3 * narrow.Width);
  EXPECT_GT(wide.Height, 10);
  EXPECT_LE(wide.Height, 20);  // ink of capitals, less than the line
  Rect empty(1, 1, 1, 1);
  EXPECT_TRUE(f.S().GetTextPathBounds(u"", &empty));
  EXPECT_EQ(empty.Width, 0);
}

TEST(KyDrawingSurfaceTest, BadInputLeavesTheTargetUnchangedAndTheSurfaceUsable) {
  SurfaceFixture f(40, 40);
  const auto before = f.Snapshot();
  auto& s = f.S();
  s.SetFillColor(255, kRed);
  s.SetPen(255, RGB(0, 0, 0), std::nanf(""), 0);  // refused: the pen keeps width 1
  EXPECT_EQ(s.GetPen()->GetWidth(), 1.0f);
  s.FillGradientEllipse(5, 5, 0, 10, Color(0xFFFFFFFF), Color(0xFF000000));
  s.FillGradientEllipse(5, 5, -10, 10, Color(0xFFFFFFFF), Color(0xFF000000));
  s.DrawText(u"", 20, 20, 1);
  s.DrawTextInRect(u"text", 5, 5, -10, 10, 0, 0);
  s.DrawHaloText(u"", 20, 20, 0, 0xFFFFFF, 255, 1);
  Bitmap image(4, 4, PixelFormat32bppARGB);
  DrawImageWithAlpha(5, 5, 0, 10, &image, 0.5f, s.GetGraphics());
  DrawImageWithAlpha(5, 5, 10, 10, &image, std::nanf(""), s.GetGraphics());
  Graphics* g = s.GetGraphics();
  SolidBrush brush(Color(255, 0, 0, 255));
  const PointF nanLine[] = {{1, 1}, {std::nanf(""), 5}, {30, 30}};
  EXPECT_EQ(g->FillPolygon(&brush, nanLine, 3), InvalidParameter);
  EXPECT_EQ(g->DrawLines(s.GetPen(), nanLine, 3), InvalidParameter);
  const PointF infLine[] = {{1, 1}, {INFINITY, 5}};
  EXPECT_EQ(g->DrawLines(s.GetPen(), infLine, 2), InvalidParameter);
  EXPECT_EQ(f.Snapshot(), before);
  // The surface still draws.
  s.FillRect(0, 0, 10, 10);
  EXPECT_EQ(f.At(5, 5), static_cast<unsigned>(0xDC1414));
}

TEST(KyDrawingSurfaceTest, HugeCoordinatesDrawTheVisiblePart) {
  // An ellipse far larger than cairo's coordinate range, zoomed in on its
  // rim, and a line from far away: only what falls on the bitmap is drawn.
  SurfaceFixture f(40, 40);
  Graphics* g = f.S().GetGraphics();
  SolidBrush brush(Color(255, 0, 0, 255));
  EXPECT_EQ(g->FillEllipse(&brush, 20.0f - 1e8f, 20.0f, 2e8f, 2e8f), Ok);
  EXPECT_EQ(f.At(20, 30), 0x0000FFu);  // inside, below the top of the ellipse
  EXPECT_EQ(f.At(20, 10), 0xFFFFFFu);  // above it
  Pen pen(Color(255, 0, 0, 0), 1.0f);
  EXPECT_EQ(g->DrawLine(&pen, -1e9f, 5.0f, 1e9f, 5.0f), Ok);
  EXPECT_EQ(f.At(20, 5), 0x000000u);
}

TEST(KyDrawingSurfaceTest, HdcDrawsIntoTheSamePixels) {
  SurfaceFixture f(20, 20);
  HDC dc = f.S().GetHdc();
  ASSERT_EQ(dc, f.B().GetMemDC());
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 3, nullptr);
  LineTo(dc, 10, 3);
  EXPECT_EQ(f.At(4, 3), 0x000000u);
  // Graphics keeps drawing afterwards, with no release needed.
  f.S().SetFillColor(255, kRed);
  f.S().FillRect(0, 10, 20, 20);
  EXPECT_EQ(f.At(5, 15), static_cast<unsigned>(0xDC1414));
}

TEST(KyDrawingSurfaceTest, DrawingBetweenResizeAndReattachIsHarmless) {
  // The renderer resizes its images and then re-attaches their surfaces; a
  // draw in between goes to the old, released pixels and touches nothing else.
  SurfaceFixture f(20, 20);
  ASSERT_TRUE(f.B().Resize(nullptr, 30, 30));
  std::memset(f.B().GetBits(), 0xFF, static_cast<size_t>(f.B().GetStride()) * 30);
  f.S().SetFillColor(255, kRed);
  f.S().FillRect(0, 0, 20, 20);
  EXPECT_EQ(f.At(5, 5), 0xFFFFFFu);
  f.S().AttachDc(f.B().GetMemDC());
  f.S().FillRect(0, 0, 20, 20);
  EXPECT_EQ(f.At(5, 5), static_cast<unsigned>(0xDC1414));
}

TEST(KyDrawingSurfaceTest, AttachingTheHeldGraphicsKeepsIt) {
  Bitmap image(10, 10, PixelFormat32bppARGB);
  KyDrawingSurface s(true);
  auto* g = new Graphics(&image);
  s.AttachGraphics(g);
  s.AttachGraphics(g);  // the same object again: neither deleted nor lost
  ASSERT_EQ(s.GetGraphics(), g);
  s.SetFillColor(200, RGB(255, 0, 0));
  s.FillRect(0, 0, 10, 10);
  Color c;
  image.GetPixel(5, 5, &c);
  EXPECT_EQ(c.GetValue(), 0xC8FF0000u);  // straight alpha through the image
  EXPECT_EQ(g->GetSmoothingMode(), SmoothingModeHighQuality);
  EXPECT_EQ(g->GetInterpolationMode(), InterpolationModeNearestNeighbor);
}

}  // namespace
