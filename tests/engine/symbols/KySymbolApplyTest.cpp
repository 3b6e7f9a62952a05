// What symbols put on a surface, and the drawing rules that show in pixels
// without a reference image.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KyTextSymbol.h"
#include "tests/engine/symbols/KySymbolCanvas.h"

namespace {

using Gdiplus::Color;

// The result is 0xAARRGGBB, with red above blue, while a COLORREF keeps red in the lowest byte.
Gdiplus::ARGB BrushArgb(const Gdiplus::SolidBrush* brush) { return brush->GetArgb(); }

// A dash pattern whose lengths are all positive overrides the style number, as "4 2" does over
// style 1. Any other pattern is passed over and the style decides, so "4 0" with style 2 draws
// plain dots.
TEST(KyLineSymbolApply, PutsStyleCapsAndValidDashPatternsOnThePen) {
  struct Case {
    std::int32_t style;
    const char* dashes;
    bool round;
    Gdiplus::DashStyle expectedStyle;
    std::vector<float> expectedPattern;
  };
  const Case cases[] = {
      {3, "", false, Gdiplus::DashStyleDashDot, {}},    {4, "", true, Gdiplus::DashStyleDashDotDot, {}},
      {9, "", false, Gdiplus::DashStyleSolid, {}},  // an unknown style draws solid
      {-1, "", false, Gdiplus::DashStyleSolid, {}},     {1, "4 2", true, Gdiplus::DashStyleCustom, {4, 2}},
      {2, "4 0", false, Gdiplus::DashStyleDot, {}},      // a zero length: the style alone
      {0, "3 abc", false, Gdiplus::DashStyleSolid, {}},  // a piece that is no number reads 0
      {0, "-2 2", false, Gdiplus::DashStyleSolid, {}},
  };
  // The cases share one surface, so whatever a symbol fails to reset on the pen shows up in the
  // next case.
  KyDrawingSurface surface(false);
  for (const Case& c : cases) {
    // A custom pattern left by the previous symbol must not survive.
    KyLineSymbol previous(0, 1, 0, 255);
    previous.SetDashPattern("1 1");
    previous.Apply(&surface);

    KyLineSymbol line(RGB(10, 20, 30), 3, c.style, 128);
    line.SetDashPattern(c.dashes);
    line.SetRoundingEnd(c.round);
    line.Apply(&surface);
    const Gdiplus::Pen* pen = surface.GetPen();
    EXPECT_EQ(pen->GetDashStyle(), c.expectedStyle) << c.style << " '" << c.dashes << "'";
    EXPECT_EQ(pen->GetWidth(), 3.0f);
    Color colour;
    pen->GetColor(&colour);
    // Alpha 128 is 0x80, and the colour 10, 20, 30 follows as 0A, 14, 1E in red, green, blue
    // order.
    EXPECT_EQ(colour.GetValue(), 0x800A141Eu);
    const Gdiplus::LineCap cap = c.round ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat;
    EXPECT_EQ(pen->GetStartCap(), cap);
    EXPECT_EQ(pen->GetEndCap(), cap);
    // GDI+ fills a buffer supplied by the caller, so the count is asked for first. The pattern is
    // read and compared for custom dashes only; for the other cases the style check above is the
    // whole test.
    std::vector<float> pattern(static_cast<size_t>(pen->GetDashPatternCount()));
    if (!pattern.empty() && c.expectedStyle == Gdiplus::DashStyleCustom)
      pen->GetDashPattern(pattern.data(), static_cast<INT>(pattern.size()));
    if (c.expectedStyle == Gdiplus::DashStyleCustom) {
      EXPECT_EQ(pattern, c.expectedPattern) << c.dashes;
    }
  }
}

TEST(KyFillSymbolApply, HollowPaintsNothingAndColoursTakeTheirAlpha) {
  KyDrawingSurface surface(false);
  // Alpha 77 is 0x4D and lands in the top byte. The hollow symbol replaces this brush with one of
  // alpha 0, which paints nothing, so the green of the first call must not remain.
  KyFillSymbol(RGB(0, 255, 0), 77, false).Apply(&surface);
  EXPECT_EQ(BrushArgb(surface.GetFillBrush()), 0x4D00FF00u);
  KyFillSymbol(RGB(0, 255, 0), 77, true).Apply(&surface);
  EXPECT_EQ(BrushArgb(surface.GetFillBrush()), 0x00FFFFFFu);
}

TEST(KyTextSymbolApply, PutsTheTextColourAndFontOnTheSurface) {
  // The canvas constructor pins the fonts for the other tests, but this one uses a bare surface
  // and has to do it before it asks for a font by name.
  KyPinTestFonts();
  KyDrawingSurface surface(false);
  KyTextSymbol text;
  ASSERT_TRUE(text.SetFontName("DejaVu Sans"));
  text.SetFontSize(17);
  text.SetItalic(true);
  text.SetFontColor(RGB(1, 2, 3));
  text.SetFontAlpha(200);
  text.Apply(&surface);
  // Alpha 200 is 0xC8, followed by red 1, green 2 and blue 3.
  EXPECT_EQ(BrushArgb(surface.GetTextBrush()), 0xC8010203u);
  ASSERT_NE(surface.GetFont(), nullptr);
  EXPECT_EQ(surface.GetFont()->GetSize(), 17.0f);
  EXPECT_EQ(surface.GetFont()->GetStyle(), Gdiplus::FontStyleItalic);
  WCHAR family[Gdiplus::LF_FACESIZE] = {};
  surface.GetFontFamily()->GetFamilyName(family);
  EXPECT_EQ(std::u16string(family), u"DejaVu Sans");
}

// The world point (10, 10) lands on pixel (10, 10) of a 21 x 21 canvas.
KyViewTransform PixelView(int size) {
  // World extent and screen have the same size, so one world unit is one pixel and sizes can be
  // checked by counting pixels.
  KyViewTransform view(0, 0, size, size, 0, 0, size, size);
  view.SetScreenCorner(size, size);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(size, size);
  return view;
}

TEST(KySymbolSetDraw, DefaultCircleIsPaleYellowInsideAndHollowFillKeepsTheOutline) {
  const KyViewTransform view = PixelView(21);
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  // The probe pixel comes from the view itself, so the check at the circle's centre follows the
  // view's own rounding.
  view.WorldToScreen(10, 10, &sx, &sy);
  {
    KySymbolCanvas canvas(21, 21);
    KySymbolSet set;
    // Draw is not given the set, so the colours reach it through the pen and brush that Apply
    // leaves on the surface. Apply must come first, and after any change to the set, such as the
    // hollow flag below.
    set.Apply(&canvas.S());
    set.GetPointSymbol()->Draw(&canvas.S(), 10, 10, &view, nullptr, nullptr);
    EXPECT_EQ(canvas.At(sx, sy), 0xA8E8F2u);
    int box[4];
    canvas.InkBox(RGB(255, 255, 255), box);
    EXPECT_EQ(box[2] - box[0] + 1, 6);  // 5 pixels across, plus the outline's half pixels
  }
  {
    KySymbolCanvas canvas(21, 21);
    KySymbolSet set;
    set.GetFillSymbol()->SetHollow(true);
    set.Apply(&canvas.S());
    set.GetPointSymbol()->Draw(&canvas.S(), 10, 10, &view, nullptr, nullptr);
    EXPECT_EQ(canvas.At(sx, sy), RGB(255, 255, 255));
    int box[4];
    canvas.InkBox(RGB(255, 255, 255), box);
    // InkBox leaves -1 when no pixel differs from the background, so any value from 0 up proves
    // that something was drawn.
    EXPECT_GE(box[0], 0);  // the outline is still drawn
  }
}

// Only the pointer type changes and no text is converted or copied, so WCHAR must be 16 bits wide
// like char16_t.
const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

TEST(KyTextSymbolDraw, EmptyOrNullTextDrawsNoBox) {
  KySymbolCanvas canvas(60, 40);
  KyTextSymbol text;
  // With the box enabled, a draw call that did not stop at empty text would leave visible pixels.
  text.SetBoxEnable(true);
  text.Apply(&canvas.S());
  const auto before = canvas.Snapshot();
  text.DrawText(&canvas.S(), 30, 20, W(u""), 0);
  text.DrawText(&canvas.S(), 30, 20, nullptr, 0);
  text.SetEffectEnable(false);
  text.DrawText(&canvas.S(), 30, 20, W(u""), 0);
  EXPECT_EQ(canvas.Snapshot(), before);
  // The same setup does draw a real letter, which shows that the unchanged pixels above come from
  // the empty text and not from a canvas that takes no ink.
  text.DrawText(&canvas.S(), 30, 20, W(u"x"), 0);
  EXPECT_NE(canvas.Snapshot(), before);
}

TEST(KyTextSymbolDraw, UnitOffsetsMoveTheTextByItsOwnBounds) {
  // SetEffectEnable(true) selects plain drawing and false selects path mode. The two modes measure
  // their text differently, so each is compared with its own bounds.
  for (bool plain : {true, false}) {
    int at[2][4];
    Gdiplus::Rect bounds;
    for (int moved = 0; moved < 2; ++moved) {
      KySymbolCanvas canvas(200, 100);
      KyTextSymbol text;
      text.SetFontName("DejaVu Sans");
      text.SetOutlineEnable(false);
      text.SetEffectEnable(plain);
      // The first pass draws with offsets 0 and 0, the second with 1 and -1. The ink must then
      // move right by one text width and up by one text height.
      text.SetOffsetWidthUnit(moved);
      text.SetOffsetHeightUnit(-moved);
      text.Apply(&canvas.S());
      if (plain) {
        canvas.S().GetTextPathBounds(W(u"Move"), &bounds);
      } else {
        // Path mode measures the glyph path it draws, centred on the origin.
        Gdiplus::GraphicsPath path;
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        // The size 12 has to match the symbol's font size, which this test leaves at its default.
        path.AddString(W(u"Move"), -1, canvas.S().GetFontFamily(), 0, 12.0f, Gdiplus::Rect(0, 0, 0, 0), &format);
        path.GetBounds(&bounds);
      }
      // The ink box sees only pixels on the canvas, so the moved text must still fit; starting at
      // (60, 60) on 200 x 100 leaves room to the right and above.
      text.DrawText(&canvas.S(), 60, 60, W(u"Move"), 0);
      canvas.InkBox(RGB(255, 255, 255), at[moved]);
    }
    // Bounds of width 0 would let text that never moved pass the next check.
    ASSERT_GT(bounds.Width, 0);
    EXPECT_EQ(at[1][0] - at[0][0], bounds.Width) << (plain ? "plain" : "path");
    EXPECT_EQ(at[1][1] - at[0][1], -bounds.Height) << (plain ? "plain" : "path");
  }
}

// A horizontal line listed from its right end, as the label pass lists it.
const KyPoint2D kLine[] = {{190, 30}, {10, 30}};

TEST(KyTextSymbolAlongLine, TextLongerThanTheLineIsNotDrawnWithoutRepeat) {
  KySymbolCanvas canvas(200, 60);
  KyTextSymbol text;
  text.SetFontName("DejaVu Sans");
  text.Apply(&canvas.S());
  // This line is 40 pixels long and kLine is 180. The same text must be left out on the first and
  // drawn on the second, so length alone makes the difference.
  const KyPoint2D shortLine[] = {{60, 30}, {20, 30}};
  const auto before = canvas.Snapshot();
  text.DrawTextAlongLine(&canvas.S(), shortLine, 2, W(u"A rather long name"), false, 0, 0);
  EXPECT_EQ(canvas.Snapshot(), before);
  text.DrawTextAlongLine(&canvas.S(), kLine, 2, W(u"A rather long name"), false, 0, 0);
  EXPECT_NE(canvas.Snapshot(), before);
}

TEST(KyTextSymbolAlongLine, RepeatWithoutAdvanceOrGapEnds) {
  KySymbolCanvas canvas(200, 60);
  KyTextSymbol text;
  text.Apply(&canvas.S());
  // Zero-width characters advance by nothing, and the gap is 0 too: every
  // copy would start where the last one did.
  text.DrawTextAlongLine(&canvas.S(), kLine, 2, W(u"\u200B\u200B"), true, 0, 0);
  text.DrawTextAlongLine(&canvas.S(), kLine, 2, W(u"   "), true, -100, 0);
  text.DrawTextAlongLine(&canvas.S(), kLine, 2, W(u"ab"), true, 0, 0);
  // No pixels are checked: getting here is the result, because a repeat loop that never moves
  // forward would hang the test.
  SUCCEED();
}

TEST(KyTextSymbolAlongLine, BlanksKeepTheirWidth) {
  int width[2];
  const char16_t* texts[2] = {u"AB", u"A B"};
  for (int i = 0; i < 2; ++i) {
    KySymbolCanvas canvas(200, 60);
    KyTextSymbol text;
    text.SetFontName("DejaVu Sans");
    text.SetOutlineEnable(false);
    text.Apply(&canvas.S());
    text.DrawTextAlongLine(&canvas.S(), kLine, 2, W(texts[i]), false, 0, 0);
    int box[4];
    canvas.InkBox(RGB(255, 255, 255), box);
    ASSERT_GE(box[0], 0);
    // Both texts begin with A and end with B, so the difference between the two ink widths is what
    // the blank adds. The missing + 1 of an inclusive box cancels out in the subtraction.
    width[i] = box[2] - box[0];
  }
  // A blank of DejaVu Sans at 12 pixels advances about 3.8 pixels.
  EXPECT_GE(width[1] - width[0], 3);
}

}  // namespace

namespace {

// Settings nobody validates must not stall the rendering thread or break the
// surface for what is drawn next.
TEST(KyTextSymbolDraw, ExtremeSettingsEndAndLeaveTheSurfaceUsable) {
  KySymbolCanvas canvas(120, 60);
  KyTextSymbol text;
  text.SetFontName("DejaVu Sans");
  text.SetEffectEnable(false);
  text.SetGlowEnable(true);
  // 2147483647 is the largest 32-bit int, so adding to it or doubling it in int arithmetic would
  // overflow.
  text.SetGlowRange(2147483647);  // every stroke opaque: only the widest is drawn
  text.SetShadowEnable(true);
  text.SetShadowDepth(-2147483647);
  text.SetOutlineWidth(-5);
  text.SetBoxEnable(true);
  text.SetBoxMarginX(2147483647);
  text.SetBoxRoundingRadius(-3);
  text.SetOffsetWidthUnit(2147483647);
  text.Apply(&canvas.S());
  text.DrawText(&canvas.S(), 60, 30, W(u"Edge"), 1e300);
  // The NaN makes the first segment's length NaN, and NaN fails every ordered comparison, so a
  // loop must not rely on it to stop. Squaring 1e308 overflows a double to infinity.
  const KyPoint2D nanLine[] = {{std::numeric_limits<double>::quiet_NaN(), 10}, {50, 10}, {100, 1e308}};
  text.DrawTextAlongLine(&canvas.S(), nanLine, 3, W(u"Edge"), true, -2147483647, -2147483647);

  KyTextSymbol plain = text;
  plain.SetEffectEnable(true);
  plain.SetBoxEnable(false);
  plain.SetOffsetWidthUnit(0);
  plain.Apply(&canvas.S());
  KyFillSymbol(RGB(255, 0, 0), 255, false).Apply(&canvas.S());
  // A pixel inside this 10 x 10 square must come out pure red, which shows that the surface still
  // takes a new brush and paints after the extreme calls.
  canvas.S().FillRect(0, 0, 10, 10);
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 0, 0));
}

}  // namespace
