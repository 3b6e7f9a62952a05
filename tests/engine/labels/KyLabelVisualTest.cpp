// Reference images of labelled layers, drawn as a redraw draws them: the
// layers first, then the label pass. Point labels that collide (the lower
// id keeps its place), polygons labelled at their centroid and at a point
// inside, text bent along a curved line, each text effect, and a label
// hidden at the scale of the draw.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/labels/KyLabelFixture.h"

namespace kytest {
namespace {

struct LabelVisualCase {
  const char* name;
  int width, height;
  std::function<void(LabelScene&)> build;
  double scale = 1000;  // the map scale the pass draws at
};

void PrintTo(const LabelVisualCase& c, std::ostream* os) { *os << c.name; }

KyLabel* Style(KyLabel* label, const char* face, int size, COLORREF colour) {
  label->GetTextSymbol()->SetFontName(face);
  label->GetTextSymbol()->SetFontSize(size);
  label->GetTextSymbol()->SetFontColor(colour);
  return label;
}

// A point layer of one feature at (x, y) named text, labelled with {N}.
KyLabel* OnePoint(LabelScene& s, const std::string& layer, double x, double y, const std::string& text) {
  KyShapeMapLayer* l = s.AddLayer(layer, SHPT_POINT, {{{{x, y}}}}, {"N"}, {{text}});
  return Style(s.AddLabel(l, "{N}"), "DejaVu Sans", 13, RGB(0, 0, 0));
}

const LabelVisualCase kCases[] = {
    {"label-point-collisions", 220, 220,
     [](LabelScene& s) {
       // Ids in the order listed: Incheon and Busan lose their places to
       // Seoul, Daegu to Gwangju; Ulsan stands clear.
       KyShapeMapLayer* l = s.AddLayer(
           "cities", SHPT_POINT,
           {{{{60, 150}}}, {{{70, 140}}}, {{{150, 150}}}, {{{80, 155}}}, {{{160, 143}}}, {{{110, 60}}}},
           {"NAME"}, {{"Seoul"}, {"Incheon"}, {"Gwangju"}, {"Busan"}, {"Daegu"}, {"Ulsan"}});
       s.DrawLayers();
       Style(s.AddLabel(l, "{NAME}"), "DejaVu Sans", 13, RGB(20, 20, 120));
     }},
    {"label-polygons-at-label-points", 220, 220,
     [](LabelScene& s) {
       // Left: a square and a ring labelled at their centroids (the ring's in
       // its hole); right: the same shapes labelled at a point inside.
       const Feature square = {SquareCw(20, 140, 60)};
       const Feature ring = {SquareCw(20, 20, 80), SquareCcw(35, 35, 50)};
       const Feature square2 = {SquareCw(130, 140, 60)};
       const Feature ring2 = {SquareCw(120, 20, 80), SquareCcw(135, 35, 50)};
       KyShapeMapLayer* centroid = s.AddLayer("centroid", SHPT_POLYGON, {square, ring}, {"N"}, {{"Sq"}, {"Ring"}});
       KyShapeMapLayer* inside = s.AddLayer("inside", SHPT_POLYGON, {square2, ring2}, {"N"}, {{"Sq"}, {"Ring"}});
       s.DrawLayers();
       Style(s.AddLabel(centroid, "{N}"), "DejaVu Sans", 12, RGB(0, 0, 0));
       Style(s.AddLabel(inside, "{N}"), "DejaVu Sans", 12, RGB(0, 0, 0))->SetAlwaysOnPolygon(true);
     }},
    {"label-along-curved-line", 240, 240,
     [](LabelScene& s) {
       // A curve drawn from west to east, and a straight line from east to
       // west with the text repeated along it; both read left to right.
       std::vector<Pt> curve;
       for (int i = 0; i <= 24; ++i) curve.push_back({10 + i * 9.0, 150 + 40 * std::sin(i / 24.0 * 3.14159)});
       const std::vector<Pt> straight = {{230, 50}, {10, 80}};
       KyShapeMapLayer* rivers = s.AddLayer("rivers", SHPT_ARC, {{curve}, {straight}}, {"N"}, {{"Nakdong River"}, {"Han"}});
       s.DrawLayers();
       KyLabel* label = Style(s.AddLabel(rivers, "{N}"), "DejaVu Sans", 14, RGB(20, 60, 200));
       label->SetRotateEnable(true);
       label->SetRotateRepeat(true);
       label->SetSpaceBetweenChar(1);
       label->SetSpaceBetweenWord(30);
     }},
    {"label-text-effects", 240, 240,
     [](LabelScene& s) {
       s.Canvas().S().GetGraphics()->Clear(Gdiplus::Color(200, 220, 200));
       OnePoint(s, "halo", 60, 215, "Halo");  // the default: plain text with a one-pixel halo
       PlainBlack(OnePoint(s, "plain", 180, 215, "Plain"));
       KyLabel* shadow = OnePoint(s, "shadow", 60, 170, "Shadow");
       shadow->GetTextSymbol()->SetEffectEnable(false);
       shadow->GetTextSymbol()->SetOutlineEnable(false);
       shadow->GetTextSymbol()->SetShadowEnable(true);
       shadow->GetTextSymbol()->SetShadowDepth(3);
       KyLabel* glow = OnePoint(s, "glow", 180, 170, "Glow");
       glow->GetTextSymbol()->SetEffectEnable(false);
       glow->GetTextSymbol()->SetOutlineEnable(false);
       glow->GetTextSymbol()->SetGlowEnable(true);
       glow->GetTextSymbol()->SetGlowColor(RGB(255, 240, 0));
       glow->GetTextSymbol()->SetGlowRange(5);
       KyLabel* outline = OnePoint(s, "outline", 60, 125, "Outline");
       outline->GetTextSymbol()->SetEffectEnable(false);
       outline->GetTextSymbol()->SetFontColor(RGB(255, 255, 255));
       outline->GetTextSymbol()->SetOutlineColor(RGB(200, 0, 0));
       outline->GetTextSymbol()->SetOutlineWidth(2);
       KyLabel* box = OnePoint(s, "box", 180, 125, "Box");
       box->GetTextSymbol()->SetFontColor(RGB(255, 255, 255));
       box->GetTextSymbol()->SetOutlineEnable(false);
       box->GetTextSymbol()->SetBoxEnable(true);
       KyLabel* offset = OnePoint(s, "offset", 120, 70, "Offset");
       offset->GetTextSymbol()->SetOffsetWidthUnit(1);   // right of the point by its width
       offset->GetTextSymbol()->SetOffsetYPixelUnit(-10);
       KyLabel* alpha = OnePoint(s, "alpha", 120, 25, "Hangul 한글");
       alpha->GetTextSymbol()->SetFontName("NanumGothic");
       alpha->GetTextSymbol()->SetFontAlpha(128);
       alpha->GetTextSymbol()->SetBold(true);
       s.DrawLayers();  // each anchor, under its text
     }},
    {"label-hidden-by-scale", 200, 200,
     [](LabelScene& s) {
       // At 1:1000 the label for 1:500 to 1:900 is hidden; the one for
       // 1:900 to 1:5000 shows.
       KyLabel* hidden = OnePoint(s, "large", 100, 130, "1:500-1:900");
       hidden->GetVisibility().SetUseMapScale(true);
       hidden->GetVisibility().SetMinMapScale(500);
       hidden->GetVisibility().SetMaxMapScale(900);
       KyLabel* shown = OnePoint(s, "small", 100, 70, "1:900-1:5000");
       shown->GetVisibility().SetUseMapScale(true);
       shown->GetVisibility().SetMinMapScale(900);
       shown->GetVisibility().SetMaxMapScale(5000);
       s.DrawLayers();
     },
     1000},
};

class KyLabelVisualTest : public ::testing::TestWithParam<LabelVisualCase> {};

// Text: tolerance 8, as for the other text references (anti-aliased edges
// may differ by a few levels between builds of the text stack).
TEST_P(KyLabelVisualTest, MatchesReference) {
  const LabelVisualCase& c = GetParam();
  LabelScene scene(c.width, c.height);
  c.build(scene);
  scene.Draw(c.scale);
  EXPECT_TRUE(KyMatchesReference(c.name, scene.Canvas().View(), 8));
}

INSTANTIATE_TEST_SUITE_P(Cases, KyLabelVisualTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LabelVisualCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace kytest
