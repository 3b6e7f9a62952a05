// Reference images of shape layers drawn through the drawer set as the
// renderer draws them: each geometry kind with the default symbols and under
// an equal and a range theme, polygons with holes, a polygon larger than the
// view, a polyline crossing the view many times and features lying exactly
// on the view's edge. Every layer is a shapefile written by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/themes/KyMapThemeEqual.h"
#include "engine/themes/KyMapThemeRange.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

// Square images: the view fits the map into a square of the window's
// smaller side, so a square window shows map units as pixels. The kinds and
// holes are laid out in 0..160 x 0..120 and shown centred.
constexpr int kW = 160;
constexpr int kH = 160;
constexpr double kLayoutMinY = -20;
constexpr double kLayoutMaxY = 140;

// Rows for the CLASS and VAL fields.
using Rows = std::vector<std::vector<std::string>>;

struct KindCase {
  const char* kind;
  int shpType;
  std::vector<Feature> features;
  Rows rows;  // fewer rows than features: the last features have none
};

std::ostream& operator<<(std::ostream& os, const KindCase& c) { return os << c.kind; }

std::vector<Pt> Rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};  // clockwise, closed
}
std::vector<Pt> RectCcw(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// The same classes for every kind: 'a' and 'b' have their own sets under the
// equal theme, 'c' and '' fall back to the default; 5 and 10 sit in the two
// ranges with sets (10 on the lower range's upper bound, so in the upper
// one), 25 in a range without a set and 35 in none.
std::vector<KindCase> KindCases() {
  return {
      {"point",
       SHPT_POINT,
       {{{{20, 100}}}, {{{60, 100}}}, {{{100, 100}}}, {{{140, 100}}}, {{{20, 40}}}, {{{60, 40}}}, {{{100, 40}}}},
       {{"a", "5"}, {"b", "15"}, {"c", "25"}, {"a", "10"}, {"b", "35"}, {"", ""}}},
      {"multipoint",
       SHPT_MULTIPOINT,
       {{{{15, 105}, {25, 95}, {35, 105}}},
        {{{70, 105}, {80, 95}, {90, 105}}},
        {{{125, 105}, {135, 95}, {145, 105}}},
        {{{15, 45}, {25, 35}, {35, 45}}},
        {{{70, 45}, {80, 35}, {90, 45}}}},
       {{"a", "5"}, {"b", "15"}, {"c", "25"}, {"a", "10"}}},
      {"polyline",
       SHPT_ARC,
       {{{{10, 110}, {40, 80}, {70, 110}}},
        {{{90, 110}, {150, 80}}, {{90, 80}, {150, 110}}},
        {{{10, 62}, {150, 62}}},
        {{{10, 30}, {50, 50}, {90, 30}, {130, 50}}},
        {{{10, 10}, {150, 20}}}},
       {{"a", "5"}, {"b", "15"}, {"c", "25"}, {"a", "10"}}},
      {"polygon",
       SHPT_POLYGON,
       {{Rect(10, 70, 50, 110)},
        {Rect(60, 70, 100, 110), RectCcw(70, 80, 90, 100)},
        {{{110, 70}, {130, 110}, {150, 70}, {110, 70}}},
        {Rect(10, 10, 70, 55)},
        {Rect(90, 10, 150, 55)}},
       {{"a", "5"}, {"b", "15"}, {"c", "25"}, {"a", "10"}}},
  };
}

KySymbolSet* Red() { return MakeSet(RGB(230, 60, 60), RGB(130, 0, 0), 9, 2); }
KySymbolSet* Blue() { return MakeSet(RGB(60, 90, 230), RGB(0, 0, 130), 9, 2); }
KySymbolSet* Green() { return MakeSet(RGB(60, 180, 80), RGB(0, 100, 0), 9, 2); }
KySymbolSet* Purple() { return MakeSet(RGB(170, 80, 210), RGB(80, 0, 110), 9, 2); }

void SetEqualTheme(KyShapeMapLayer& layer) {
  auto* theme = new KyMapThemeEqual(&layer);
  ASSERT_TRUE(theme->SetValueFieldName("CLASS"));
  ASSERT_TRUE(theme->AddValue("a", Red()));
  ASSERT_TRUE(theme->AddValue("b", Blue()));
  layer.SetTheme(theme);
}

void SetRangeTheme(KyShapeMapLayer& layer) {
  auto* theme = new KyMapThemeRange(&layer);
  ASSERT_TRUE(theme->SetValueFieldName("VAL"));
  ASSERT_TRUE(theme->AddRange(0, 10, Green()));
  ASSERT_TRUE(theme->AddRange(10, 20, Purple()));
  ASSERT_TRUE(theme->AddRange(20, 30, nullptr));
  layer.SetTheme(theme);
}

class ShapeKindVisualTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ShapeKindVisualTest, DefaultSymbolsEqualAndRangeThemes) {
  const KindCase& c = GetParam();
  TempDir dir;
  const std::string base = dir / c.kind;
  WriteLayerFiles(base, c.shpType, c.features, c.rows);
  const std::string prefix = std::string("drawer-") + c.kind;

  {
    auto layer = OpenLayer(base);
    DrawScene scene(kW, kH, 0, kLayoutMinY, kW, kLayoutMaxY);
    scene.Draw(layer.get());
    EXPECT_TRUE(KyMatchesReference(prefix + "-default", scene.Canvas().View(), 0));
  }
  {
    auto layer = OpenLayer(base);
    SetEqualTheme(*layer);
    DrawScene scene(kW, kH, 0, kLayoutMinY, kW, kLayoutMaxY);
    scene.Draw(layer.get());
    EXPECT_TRUE(KyMatchesReference(prefix + "-equal", scene.Canvas().View(), 0));
  }
  {
    auto layer = OpenLayer(base);
    SetRangeTheme(*layer);
    DrawScene scene(kW, kH, 0, kLayoutMinY, kW, kLayoutMaxY);
    scene.Draw(layer.get());
    EXPECT_TRUE(KyMatchesReference(prefix + "-range", scene.Canvas().View(), 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapeKindVisualTest, ::testing::ValuesIn(KindCases()),
                         [](const auto& info) { return std::string(info.param.kind); });

// Draws one feature table with a single symbol set (the default set recoloured).
void DrawSingleSet(const std::string& name, int shpType, const std::vector<Feature>& features, COLORREF fill,
                   COLORREF line, int width, double minx = 0, double miny = 0, double maxx = kW, double maxy = kH) {
  TempDir dir;
  const std::string base = dir / "layer";
  WriteLayerFiles(base, shpType, features, {});
  auto layer = OpenLayer(base);
  KySymbolSet* set = DefaultSetOf(*layer);
  set->GetFillSymbol()->SetColor(fill);
  set->GetLineSymbol()->SetColor(line);
  set->GetLineSymbol()->SetWidth(width);
  DrawScene scene(kW, kH, minx, miny, maxx, maxy);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference(name, scene.Canvas().View(), 0));
}

// A hole, an island inside the hole, and two outer rings of one feature that
// overlap: the overlap stays unfilled.
TEST(ShapeDrawerVisualTest, PolygonsWithHoles) {
  DrawSingleSet("drawer-polygon-holes", SHPT_POLYGON,
                {{Rect(10, 10, 70, 110), RectCcw(22, 22, 58, 98), Rect(34, 44, 46, 76)},
                 {Rect(85, 20, 135, 70), Rect(105, 50, 150, 100)}},
                RGB(120, 170, 230), RGB(20, 40, 90), 1, 0, kLayoutMinY, kW, kLayoutMaxY);
}

// A polygon thousands of pixels across with a hole that crosses the bottom
// edge, and a triangle whose first vertex lies far beyond the left side:
// both are clipped, the fill reaches every edge of the view and stops only
// at the hole.
TEST(ShapeDrawerVisualTest, PolygonLargerThanTheView) {
  DrawSingleSet("drawer-polygon-larger-than-view", SHPT_POLYGON,
                {{Rect(-3000, -3000, 3000, 3000), RectCcw(40, -2000, 120, 60)},
                 {{{-4000, 90}, {5000, 4000}, {5000, 110}, {-4000, 90}}}},
                RGB(150, 210, 150), RGB(30, 90, 30), 3);
}

// A star of chords between points 3000 pixels from the view's centre, each
// chord turned a little from the last so that all of them touch a circle of
// radius 52 around the centre: every vertex lies far beyond the clip window,
// each chord crosses the view, and the connectors that clipping adds between
// them stay outside the view.
TEST(ShapeDrawerVisualTest, PolylineCrossingTheViewManyTimes) {
  std::vector<Pt> star;
  for (int k = 0; k < 60; ++k) {
    const double a = k * (180.0 - 2.0) * 3.14159265358979 / 180.0;
    star.push_back({80 + 3000 * std::cos(a), 80 + 3000 * std::sin(a)});
  }
  DrawSingleSet("drawer-polyline-crossing-view", SHPT_ARC, {{star}}, RGB(255, 255, 255), RGB(20, 40, 160), 1);
}

// Features whose boxes touch the view box from outside or lie on its edge,
// under a theme that culls by the exact view: each is drawn, and what of it
// falls inside shows.
TEST(ShapeDrawerVisualTest, FeaturesExactlyOnTheViewsEdge) {
  TempDir dir;
  const std::string lines = dir / "lines";
  const std::string areas = dir / "areas";
  const std::string points = dir / "points";
  WriteLayerFiles(lines, SHPT_ARC, {{{{20, 160}, {140, 160}}}, {{{160, 10}, {160, 150}}}}, {{"a", "1"}, {"a", "1"}});
  WriteLayerFiles(areas, SHPT_POLYGON, {{Rect(-40, 20, 0, 100)}, {Rect(60, 160, 100, 190)}}, {{"a", "1"}, {"a", "1"}});
  WriteLayerFiles(points, SHPT_POINT, {{{{160, 0}}}, {{{0, 0}}}}, {{"a", "1"}, {"a", "1"}});
  DrawScene scene(kW, kH);
  for (const std::string& base : {areas, lines, points}) {
    auto layer = OpenLayer(base);
    SetEqualTheme(*layer);
    scene.Draw(layer.get());
  }
  EXPECT_TRUE(KyMatchesReference("drawer-on-view-edge", scene.Canvas().View(), 0));
}

}  // namespace
}  // namespace kytest
