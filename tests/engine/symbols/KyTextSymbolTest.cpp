/*
 * Checks KyTextSymbol's settings through its getters, without drawing, and then the two helpers
 * that find points on a polyline. A fresh symbol must show the defaults, a clone must show the
 * changed values, and a face name must fit the symbol's buffer. The helpers run on small polylines
 * whose answers can be worked out by hand. PointAtPolylineLength measures forward along the line,
 * while FindPolylinePointAtDistance searches backward by straight-line distance, and both report
 * the segment index beside the point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/symbols/KyTextSymbol.h"

namespace {

TEST(KyTextSymbol, Defaults) {
  KyTextSymbol t;
  EXPECT_EQ(t.GetFaceName(), std::u16string(u"굴림"));
  EXPECT_EQ(t.GetFontName(), "굴림");  // the engine code page is UTF-8 here
  EXPECT_EQ(t.GetFontSize(), 12);
  EXPECT_EQ(t.GetFontStyle(), 0);
  EXPECT_EQ(t.GetFontAlpha(), 255);
  EXPECT_EQ(t.GetFontColor(), 0x000000u);
  EXPECT_EQ(t.GetOutlineColor(), 0xFFFFFFu);
  EXPECT_EQ(t.GetShadowColor(), 0x000000u);
  EXPECT_EQ(t.GetGlowColor(), 0xFFFFFFu);
  EXPECT_FALSE(t.GetShadowEnable());
  EXPECT_TRUE(t.GetOutlineEnable());
  EXPECT_FALSE(t.GetGlowEnable());
  EXPECT_EQ(t.GetShadowDepth(), 5);
  EXPECT_EQ(t.GetGlowRange(), 5);
  EXPECT_EQ(t.GetOutlineWidth(), 1);
  EXPECT_EQ(t.GetOffsetWidthUnit(), 0);
  EXPECT_EQ(t.GetOffsetHeightUnit(), 0);
  EXPECT_EQ(t.GetOffsetXPixelUnit(), 0);
  EXPECT_EQ(t.GetOffsetYPixelUnit(), 0);
  // The flag reads the other way round from its name: true draws plain text, and path mode with
  // its shadow and glow needs false.
  EXPECT_TRUE(t.GetEffectEnable());  // plain text
  EXPECT_FALSE(t.GetBoxEnable());
  // The box shadow is on while the box itself is off, so enabling the box alone brings the shadow
  // with it.
  EXPECT_TRUE(t.GetBoxShadowEnable());
  EXPECT_EQ(t.GetBoxMarginX(), 4);
  EXPECT_EQ(t.GetBoxMarginY(), 4);
  EXPECT_EQ(t.GetBoxFillColor(), 0x404040u);
  EXPECT_EQ(t.GetBoxLineColor(), 0xFFFFFFu);
  EXPECT_EQ(t.GetBoxShadowColor(), 0x000000u);
  EXPECT_EQ(t.GetBoxRoundingRadius(), 5);
  EXPECT_EQ(t.GetBoxShadowDepth(), 4);
  EXPECT_EQ(t.GetBoxLineWidth(), 1);
  EXPECT_EQ(t.GetBoxOffsetX(), 0);
  EXPECT_EQ(t.GetBoxOffsetY(), 0);
}

TEST(KyTextSymbol, StyleBitsAreSetAndClearedOneByOne) {
  KyTextSymbol t;
  t.SetBold(true);
  t.SetUnderline(true);
  // Bold is bit 1, italic 2 and underline 4: bold and underline give 1 + 4 = 5, and after the swap
  // below italic and underline give 2 + 4 = 6.
  EXPECT_EQ(t.GetFontStyle(), 5);
  EXPECT_TRUE(t.IsBold());
  EXPECT_FALSE(t.IsItalic());
  EXPECT_TRUE(t.IsUnderline());
  t.SetItalic(true);
  t.SetBold(false);
  EXPECT_EQ(t.GetFontStyle(), 6);
}

// Every setting differs from its default, so a member left out shows.
void SetEverything(KyTextSymbol& t) {
  // ASSERT_TRUE leaves only this helper, not the test that called it, so after a refusal the
  // caller goes on with a symbol still at its defaults.
  ASSERT_TRUE(t.SetFontName("DejaVu Sans"));
  t.SetFontSize(20);
  t.SetBold(true);
  t.SetFontAlpha(100);
  // The three bytes of each colour differ, so swapped channels would show as well as a lost value.
  t.SetFontColor(0x112233);
  t.SetOutlineColor(0x223344);
  t.SetShadowColor(0x334455);
  t.SetGlowColor(0x445566);
  t.SetShadowEnable(true);
  t.SetOutlineEnable(false);
  t.SetGlowEnable(true);
  t.SetShadowDepth(7);
  t.SetGlowRange(9);
  t.SetOutlineWidth(3);
  t.SetOffsetWidthUnit(1);
  t.SetOffsetHeightUnit(-1);
  t.SetOffsetXPixelUnit(11);
  t.SetOffsetYPixelUnit(-12);
  t.SetEffectEnable(false);
  t.SetBoxEnable(true);
  t.SetBoxShadowEnable(false);
  t.SetBoxMarginX(13);
  t.SetBoxMarginY(14);
  t.SetBoxFillColor(0x556677);
  t.SetBoxLineColor(0x667788);
  t.SetBoxShadowColor(0x778899);
  t.SetBoxRoundingRadius(15);
  t.SetBoxShadowDepth(16);
  t.SetBoxLineWidth(17);
  t.SetBoxOffsetX(18);
  t.SetBoxOffsetY(19);
}

TEST(KyTextSymbol, CloneCopiesEverySettingTheAlphaIncluded) {
  KyTextSymbol t;
  SetEverything(t);
  // The caller owns the clone. The checks below are EXPECT, not ASSERT, so a mismatch still
  // reaches the delete at the end.
  KyTextSymbol* c = t.Clone();
  EXPECT_EQ(c->GetFontName(), "DejaVu Sans");
  EXPECT_EQ(c->GetFontSize(), 20);
  EXPECT_EQ(c->GetFontStyle(), 1);
  EXPECT_EQ(c->GetFontAlpha(), 100);
  EXPECT_EQ(c->GetFontColor(), 0x112233u);
  EXPECT_EQ(c->GetOutlineColor(), 0x223344u);
  EXPECT_EQ(c->GetShadowColor(), 0x334455u);
  EXPECT_EQ(c->GetGlowColor(), 0x445566u);
  EXPECT_TRUE(c->GetShadowEnable());
  EXPECT_FALSE(c->GetOutlineEnable());
  EXPECT_TRUE(c->GetGlowEnable());
  EXPECT_EQ(c->GetShadowDepth(), 7);
  EXPECT_EQ(c->GetGlowRange(), 9);
  EXPECT_EQ(c->GetOutlineWidth(), 3);
  EXPECT_EQ(c->GetOffsetWidthUnit(), 1);
  EXPECT_EQ(c->GetOffsetHeightUnit(), -1);
  EXPECT_EQ(c->GetOffsetXPixelUnit(), 11);
  EXPECT_EQ(c->GetOffsetYPixelUnit(), -12);
  EXPECT_FALSE(c->GetEffectEnable());
  EXPECT_TRUE(c->GetBoxEnable());
  EXPECT_FALSE(c->GetBoxShadowEnable());
  EXPECT_EQ(c->GetBoxMarginX(), 13);
  EXPECT_EQ(c->GetBoxMarginY(), 14);
  EXPECT_EQ(c->GetBoxFillColor(), 0x556677u);
  EXPECT_EQ(c->GetBoxLineColor(), 0x667788u);
  EXPECT_EQ(c->GetBoxShadowColor(), 0x778899u);
  EXPECT_EQ(c->GetBoxRoundingRadius(), 15);
  EXPECT_EQ(c->GetBoxShadowDepth(), 16);
  EXPECT_EQ(c->GetBoxLineWidth(), 17);
  EXPECT_EQ(c->GetBoxOffsetX(), 18);
  EXPECT_EQ(c->GetBoxOffsetY(), 19);
  c->SetFontName("Other");  // the copy has its own face buffer
  EXPECT_EQ(t.GetFontName(), "DejaVu Sans");
  delete c;
}

// The limit counts bytes of the engine code page, not characters: 11 Hangul are only 11 UTF-16
// units, yet they are refused for their 33 bytes.
TEST(KyTextSymbol, FaceNamesBeyondTheBufferAreRefused) {
  struct Case {
    std::string name;
    bool taken;
  };
  const Case cases[] = {
      {"나눔고딕", true},
      {"", true},
      {std::string(31, 'a'), true},
      {std::string(32, 'a'), false},      // 32 units do not fit with the terminator
      {"가나다라마바사아자차", true},     // 10 Hangul: 30 bytes in UTF-8
      {"가나다라마바사아자차카", false},  // 11 Hangul: 33 bytes
  };
  for (const Case& c : cases) {
    KyTextSymbol t;
    EXPECT_EQ(t.SetFontName(c.name), c.taken) << c.name;
    // A refused name leaves the earlier face in place, here the default, while an accepted empty
    // name reads back as empty.
    EXPECT_EQ(t.GetFontName(), c.taken ? c.name : std::string("굴림")) << c.name;
  }
}

// The segments are 10, 10, 0 and 10 long, 30 in all. Distance 25 passes the first 20 and the
// segment without length, then goes 5 into segment 3, to (15, 10). A distance that ends on a
// vertex belongs to the segment before it, so 10 gives segment 0. A negative distance extends the
// first segment backward, but 30.5 is past the end and fails.
TEST(PointAtPolylineLength, WalksTheSegmentsFromTheFirstVertex) {
  const KyPoint2D line[] = {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {20, 10}};
  struct Case {
    double distance;
    bool found;
    KyPoint2D point;
    std::int32_t segment;
  };
  const Case cases[] = {
      {0, true, {0, 0}, 0},    {4, true, {4, 0}, 0},     {10, true, {10, 0}, 0},
      {15, true, {10, 5}, 1},  {20, true, {10, 10}, 1},  {25, true, {15, 10}, 3},
      {30, true, {20, 10}, 3}, {30.5, false, {0, 0}, 0}, {-2, true, {-2, 0}, 0},
  };
  for (const Case& c : cases) {
    // No case expects these starting values, so an output that is never written shows up.
    KyPoint2D p{-1, -1};
    std::int32_t segment = -1;
    ASSERT_EQ(PointAtPolylineLength(line, 5, &p, &segment, c.distance), c.found) << c.distance;
    if (!c.found) continue;
    EXPECT_NEAR(p.x, c.point.x, 1e-9) << c.distance;
    EXPECT_NEAR(p.y, c.point.y, 1e-9) << c.distance;
    EXPECT_EQ(segment, c.segment) << c.distance;
  }
  KyPoint2D p{};
  std::int32_t segment = 0;
  // A single vertex makes no segment, so even distance 0 finds nothing.
  EXPECT_FALSE(PointAtPolylineLength(line, 1, &p, &segment, 0));
}

// The radius is a straight line, not a length along the polyline. From (13, 10) with radius 5, the
// crossing on segment 2 would be x = 8, before its start at x = 10. On segment 1 the x difference
// is 3, so y differs by 4 and the point is (10, 6), although the way along the line is 7.
TEST(FindPolylinePointAtDistance, SearchesBackTowardTheFirstVertex) {
  const KyPoint2D line[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
  struct Case {
    KyPoint2D centre;
    std::int32_t start;
    double radius;
    bool found;
    KyPoint2D point;
    std::int32_t segment;
  };
  const Case cases[] = {
      {{15, 10}, 2, 3, true, {12, 10}, 2},  // behind on the same segment
      {{13, 10}, 2, 5, true, {10, 6}, 1},   // around the corner: the crossing behind lies off segment 2
      {{10, 5}, 1, 5, true, {10, 0}, 1},    // exactly at a vertex
      {{5, 0}, 0, 0, true, {5, 0}, 0},      // radius 0: the centre itself
      {{5, 0}, 0, 6, false, {}, 0},         // beyond the first vertex
      {{15, 10}, 2, 100, false, {}, 0},    {{15, 10}, 2, -3, true, {12, 10}, 2},  // a negative radius acts as its size
  };
  for (const Case& c : cases) {
    KyPoint2D p{-1, -1};
    std::int32_t segment = -1;
    ASSERT_EQ(FindPolylinePointAtDistance(line, c.centre, c.start, &p, &segment, c.radius), c.found)
        << c.centre.x << "," << c.centre.y << " r " << c.radius;
    // When nothing is found, only the return value counts; the point and segment in those rows are
    // fillers.
    if (!c.found) continue;
    EXPECT_NEAR(p.x, c.point.x, 1e-9);
    EXPECT_NEAR(p.y, c.point.y, 1e-9);
    EXPECT_EQ(segment, c.segment);
  }
  // A repeated vertex (a segment without length) is passed over.
  const KyPoint2D repeated[] = {{0, 0}, {10, 0}, {10, 0}};
  KyPoint2D p{};
  std::int32_t segment = -1;
  // The search starts on segment 1, which has no length, and moves on to segment 0, where 4 back
  // from x = 10 is 6.
  ASSERT_TRUE(FindPolylinePointAtDistance(repeated, {10, 0}, 1, &p, &segment, 4));
  EXPECT_NEAR(p.x, 6, 1e-9);
  EXPECT_EQ(segment, 0);
}

}  // namespace
