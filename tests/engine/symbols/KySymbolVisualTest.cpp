// Reference images of every symbol kind and of each text effect and
// placement, drawn into a 24-bit map image as the renderer draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KyTextSymbol.h"
#include "tests/engine/symbols/KySymbolCanvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(192, 192, 192);
const COLORREF kRed = RGB(220, 20, 20);
const COLORREF kBlue = RGB(20, 60, 200);

const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

// The view of a map whose extent has the window's shape; symbols are placed
// by the pixel they should land on.
struct Scene {
  KySymbolCanvas& canvas;
  KyViewTransform view;
  explicit Scene(KySymbolCanvas& c) : canvas(c), view(0, 0, c.Width(), c.Height(), 0, 0, c.Width(), c.Height()) {
    view.SetScreenCorner(c.Width(), c.Height());
    view.SetExtentMin(0, 0);
    view.SetExtentMax(c.Width(), c.Height());
  }
  KyDrawingSurface* S() { return &canvas.S(); }
  // The map point drawn at pixel (px, py).
  double MapX(int px) const { return view.ScreenToWorldX(px); }
  double MapY(int py) const { return view.ScreenToWorldY(py); }
  void DrawPoint(KyPointSymbol& symbol, int px, int py) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    view.WorldToScreen(MapX(px), MapY(py), &sx, &sy);
    ASSERT_EQ(sx, px);
    ASSERT_EQ(sy, py);
    symbol.Draw(S(), MapX(px), MapY(py), &view, nullptr, nullptr);
  }
  // A thin guide drawn under a text or on an anchor.
  void Guide(const std::vector<KyPoint2D>& points, COLORREF colour) {
    KyLineSymbol(colour, 1, 0, 255).Apply(S());
    for (size_t i = 1; i < points.size(); ++i)
      S()->DrawLine(static_cast<int>(points[i - 1].x), static_cast<int>(points[i - 1].y), static_cast<int>(points[i].x),
                    static_cast<int>(points[i].y));
  }
  void Cross(int x, int y) {
    Guide({{x - 3.0, y + 0.0}, {x + 4.0, y + 0.0}}, kRed);
    Guide({{x + 0.0, y - 3.0}, {x + 0.0, y + 4.0}}, kRed);
  }
};

// A text symbol in a pinned family, the effects off unless a case turns them on.
KyTextSymbol Text(const char* face, int size, bool plain) {
  KyTextSymbol t;
  t.SetFontName(face);
  t.SetFontSize(size);
  t.SetEffectEnable(plain);
  t.SetOutlineEnable(false);
  return t;
}

std::vector<KyPoint2D> Arc(double cx, double cy, double r, double from, double to, int n) {
  std::vector<KyPoint2D> pts;
  for (int i = 0; i <= n; ++i) {
    const double a = (from + (to - from) * i / n) * 3.14159265358979 / 180;
    pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  return pts;
}

struct VisualCase {
  const char* name;
  int width, height;
  COLORREF background;
  int tolerance;
  std::function<void(Scene&)> draw;
};

// Geometry is exact (tolerance 0). Text allows 8 per channel: the same fonts
// rasterised by another FreeType build may shift coverage by a few levels,
// while a missing, moved or re-sized glyph still differs by far more.
const VisualCase kCases[] = {
    {"symbol-default-set", 60, 30, kWhite, 0,
     [](Scene& s) {
       // A new set: a 5-pixel circle filled pale yellow and outlined orange.
       KySymbolSet set;
       set.Apply(s.S());
       s.DrawPoint(*set.GetPointSymbol(), 10, 15);
       s.S()->DrawLine(22, 5, 34, 25);
       s.S()->FillAndFrameRect(40, 6, 55, 24);
     }},
    {"symbol-circle-sizes", 90, 30, kWhite, 0,
     [](Scene& s) {
       const int sizes[] = {1, 4, 9, 16, 17};
       int x = 8;
       for (int size : sizes) {
         KyFillSymbol(kBlue, 255, false).Apply(s.S());
         KyLineSymbol(RGB(0, 0, 0), size > 10 ? 2 : 1, 0, 255).Apply(s.S());
         KyCirclePointSymbol circle(size);
         s.DrawPoint(circle, x, 15);
         x += size + 8;
       }
     }},
    {"symbol-line-styles", 120, 90, kWhite, 0,
     [](Scene& s) {
       for (int style = 0; style <= 5; ++style) {  // 5 is no style: solid
         KyLineSymbol(kBlue, 2, style, 255).Apply(s.S());
         s.S()->DrawLine(6, 6 + style * 10, 114, 6 + style * 10);
       }
       KyLineSymbol custom(kRed, 2, 1, 255);
       custom.SetDashPattern("4, 2 1,2");
       custom.Apply(s.S());
       s.S()->DrawLine(6, 66, 114, 66);
       KyLineSymbol round(RGB(0, 128, 0), 7, 0, 160);
       round.SetRoundingEnd(true);
       round.Apply(s.S());
       s.S()->DrawLine(12, 80, 108, 80);
     }},
    {"symbol-fill-alpha-and-hollow", 90, 40, kWhite, 0,
     [](Scene& s) {
       KyFillSymbol(RGB(0, 0, 0), 255, false).Apply(s.S());
       s.S()->FillRect(0, 16, 90, 24);
       KyLineSymbol(RGB(0, 0, 0), 1, 0, 255).Apply(s.S());
       KyFillSymbol(kRed, 128, false).Apply(s.S());  // half opaque: the stripe shows through
       s.S()->FillAndFrameRect(6, 6, 40, 34);
       KyLineSymbol(kBlue, 2, 0, 255).Apply(s.S());
       KyFillSymbol(kRed, 255, true).Apply(s.S());  // hollow: only the outline
       s.S()->FillAndFrameRect(50, 6, 84, 34);
     }},
    {"symbol-image-point", 40, 30, kWhite, 0,
     [](Scene& s) {
       // A 9 x 7 picture centred on its point: the corner goes 4 left and 3 up.
       auto image = std::make_shared<Gdiplus::Bitmap>(9, 7);
       for (int y = 0; y < 7; ++y)
         for (int x = 0; x < 9; ++x)
           image->SetPixel(x, y, ((x + y) % 2) ? Gdiplus::Color(255, 20, 60, 200) : Gdiplus::Color(255, 250, 200, 0));
       KyImagePointSymbol pin("pin", image);
       s.DrawPoint(pin, 20, 15);  // columns 16 to 24, rows 12 to 18
     }},
    {"text-default-style", 200, 50, kGrey, 8,
     [](Scene& s) {
       // 굴림 is not installed: the surface falls back to 돋움 (NanumGothic
       // here) at 12 pixels; black text with a white one-pixel halo.
       KyTextSymbol t;
       t.Apply(s.S());
       t.DrawText(s.S(), 100, 25, W(u"Seoul 서울특별시"), 0);
     }},
    {"text-plain-without-halo", 200, 50, kGrey, 8,
     [](Scene& s) {
       KyTextSymbol t = Text("DejaVu Sans", 14, true);
       t.SetFontColor(kBlue);
       t.Apply(s.S());
       t.DrawText(s.S(), 100, 25, W(u"Plain text"), 30);  // the angle is not used in plain mode
       s.Cross(100, 25);
     }},
    {"text-styles-and-hangul", 220, 110, kWhite, 8,
     [](Scene& s) {
       KyTextSymbol bold = Text("DejaVu Sans", 14, true);
       bold.SetBold(true);
       bold.Apply(s.S());
       bold.DrawText(s.S(), 60, 15, W(u"Bold"), 0);
       KyTextSymbol serif = Text("DejaVu Serif", 14, true);
       serif.Apply(s.S());
       serif.DrawText(s.S(), 160, 15, W(u"Serif"), 0);
       KyTextSymbol under = Text("DejaVu Sans", 14, true);
       under.SetUnderline(true);
       under.Apply(s.S());
       under.DrawText(s.S(), 110, 40, W(u"Underlined"), 0);
       KyTextSymbol hangul = Text("NanumGothic", 16, true);
       hangul.SetOutlineEnable(true);
       hangul.SetOutlineColor(RGB(255, 220, 0));
       hangul.Apply(s.S());
       hangul.DrawText(s.S(), 110, 66, W(u"한글 지도 라벨"), 0);
       KyTextSymbol path = Text("NanumGothic", 16, false);
       path.SetOutlineEnable(true);
       path.SetOutlineColor(RGB(255, 220, 0));
       path.SetOutlineWidth(3);
       path.Apply(s.S());
       path.DrawText(s.S(), 110, 92, W(u"한강 대교 (경로)"), 0);
     }},
    {"text-path-fill-rotated", 200, 120, kWhite, 8,
     [](Scene& s) {
       // Path mode with every effect off: only the filled glyphs, turned.
       KyTextSymbol t = Text("DejaVu Sans", 18, false);
       t.SetFontColor(kBlue);
       t.Apply(s.S());
       t.DrawText(s.S(), 100, 60, W(u"Rotated 30"), 30);
       t.DrawText(s.S(), 100, 60, W(u"Rotated -90"), -90);
       s.Cross(100, 60);
     }},
    {"text-path-shadow", 180, 60, kWhite, 8,
     [](Scene& s) {
       // Alpha 255 gives the shadow brush alpha 42; four copies overlap.
       KyTextSymbol t = Text("DejaVu Sans", 24, false);
       t.SetBold(true);
       t.SetFontColor(kBlue);
       t.SetShadowEnable(true);
       t.SetShadowColor(RGB(0, 0, 0));
       t.Apply(s.S());
       t.DrawText(s.S(), 85, 26, W(u"Shadow"), 0);
     }},
    {"text-path-glow", 200, 90, kGrey, 8,
     [](Scene& s) {
       // Range 5: strokes 1, 3 and 5 at alpha 255, 153 and 51; range 1: one
       // stroke of width 1 at alpha 255.
       KyTextSymbol wide = Text("DejaVu Sans", 22, false);
       wide.SetGlowEnable(true);
       wide.SetGlowColor(RGB(255, 255, 0));
       wide.SetGlowRange(5);
       wide.Apply(s.S());
       wide.DrawText(s.S(), 100, 25, W(u"Glow 5"), 0);
       KyTextSymbol thin = wide;
       thin.SetGlowRange(1);
       thin.Apply(s.S());
       thin.DrawText(s.S(), 100, 65, W(u"Glow 1"), 0);
     }},
    {"text-path-outline-and-all-effects", 200, 90, kWhite, 8,
     [](Scene& s) {
       KyTextSymbol outline = Text("DejaVu Sans", 22, false);
       outline.SetOutlineEnable(true);
       outline.SetOutlineColor(kRed);
       outline.SetOutlineWidth(2);
       outline.Apply(s.S());
       outline.DrawText(s.S(), 100, 22, W(u"Outline"), 0);
       KyTextSymbol all = Text("DejaVu Sans", 22, false);
       all.SetFontColor(RGB(255, 255, 255));
       all.SetFontAlpha(200);
       all.SetShadowEnable(true);
       all.SetShadowDepth(3);
       all.SetGlowEnable(true);
       all.SetGlowColor(RGB(0, 160, 255));
       all.SetGlowRange(4);
       all.SetOutlineEnable(true);
       all.SetOutlineColor(RGB(0, 0, 80));
       all.Apply(s.S());
       all.DrawText(s.S(), 100, 62, W(u"All 효과"), -10);
     }},
    {"text-box-plain-and-path", 200, 90, kWhite, 8,
     [](Scene& s) {
       // The default box: dark fill, white frame, a soft shadow 4 pixels off,
       // grown by 4 pixels of margin on every side of the text's bounds.
       KyTextSymbol plain;
       plain.SetFontName("DejaVu Sans");
       plain.SetBoxEnable(true);
       plain.SetFontColor(RGB(255, 255, 255));
       plain.SetOutlineColor(RGB(0, 0, 0));
       plain.Apply(s.S());
       plain.DrawText(s.S(), 100, 22, W(u"Boxed label"), 0);
       // Path mode, offsets, wider margins, a rounder frame, no shadow.
       KyTextSymbol path = Text("NanumGothic", 16, false);
       path.SetBoxEnable(true);
       path.SetBoxShadowEnable(false);
       path.SetBoxMarginX(8);
       path.SetBoxMarginY(2);
       path.SetBoxRoundingRadius(12);
       path.SetBoxLineWidth(2);
       path.SetBoxLineColor(kRed);
       path.SetBoxFillColor(RGB(255, 240, 200));
       path.SetBoxOffsetX(3);
       path.SetBoxOffsetY(2);
       path.SetOffsetXPixelUnit(10);
       path.SetOffsetYPixelUnit(5);
       path.Apply(s.S());
       path.DrawText(s.S(), 90, 60, W(u"상자 Box"), 25);  // the box is not turned
       s.Cross(90, 60);
     }},
    {"text-unit-offsets", 200, 100, kWhite, 8,
     [](Scene& s) {
       // Width unit 1 moves a text right by its width; height unit -1 up by its height.
       const int units[4][2] = {{0, 0}, {1, 0}, {0, -1}, {-1, 1}};
       const COLORREF colours[4] = {RGB(0, 0, 0), kBlue, RGB(0, 128, 0), kRed};
       for (int i = 0; i < 4; ++i) {
         KyTextSymbol t = Text("DejaVu Sans", 14, true);
         t.SetFontColor(colours[i]);
         t.SetOffsetWidthUnit(units[i][0]);
         t.SetOffsetHeightUnit(units[i][1]);
         t.Apply(s.S());
         t.DrawText(s.S(), 100, 50, W(u"Anchor"), 0);
       }
       s.Cross(100, 50);
     }},
    {"text-along-line-centred", 220, 90, kWhite, 8,
     [](Scene& s) {
       // Listed from the right end: the text reads left to right, centred
       // on the middle of the line.
       const std::vector<KyPoint2D> line = {{210, 70}, {150, 30}, {90, 60}, {10, 20}};
       s.Guide(line, kGrey);
       KyTextSymbol t = Text("DejaVu Sans", 14, false);
       t.SetOutlineEnable(true);
       t.Apply(s.S());
       t.DrawTextAlongLine(s.S(), line.data(), static_cast<int>(line.size()), W(u"Along the road"), false, 1, 0);
     }},
    {"text-along-line-repeat", 260, 80, kWhite, 8,
     [](Scene& s) {
       // From the far end toward the start, copies 20 pixels apart, until a
       // character no longer fits.
       const std::vector<KyPoint2D> line = {{250, 40}, {130, 60}, {10, 30}};
       s.Guide(line, kGrey);
       KyTextSymbol t = Text("NanumGothic", 13, false);
       t.SetFontColor(kBlue);
       t.SetGlowEnable(true);
       t.SetGlowColor(RGB(255, 230, 120));
       t.SetGlowRange(3);
       t.Apply(s.S());
       t.DrawTextAlongLine(s.S(), line.data(), static_cast<int>(line.size()), W(u"Han River 한강"), true, 1, 20);
     }},
    {"text-along-line-curve-hangul", 220, 130, kWhite, 8,
     [](Scene& s) {
       const std::vector<KyPoint2D> arc = Arc(110, 120, 90, 10, 170, 32);  // listed from the right end
       s.Guide(arc, kGrey);
       KyTextSymbol t = Text("NanumGothic", 16, false);
       t.SetShadowEnable(true);
       t.SetShadowDepth(2);
       t.SetOutlineEnable(true);
       t.SetOutlineColor(RGB(255, 255, 255));
       t.SetOutlineWidth(3);
       t.Apply(s.S());
       t.DrawTextAlongLine(s.S(), arc.data(), static_cast<int>(arc.size()), W(u"서울 순환 도로 Ring"), false, 2, 0);
     }},
};

// Test names carry the case's name, not its bytes.
void PrintTo(const VisualCase& c, std::ostream* os) { *os << c.name; }

class KySymbolVisualTest : public ::testing::TestWithParam<VisualCase> {};

TEST_P(KySymbolVisualTest, MatchesReference) {
  const VisualCase& c = GetParam();
  KySymbolCanvas canvas(c.width, c.height, c.background);
  Scene scene(canvas);
  c.draw(scene);
  EXPECT_TRUE(KyMatchesReference(c.name, canvas.View(), c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Cases, KySymbolVisualTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VisualCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
