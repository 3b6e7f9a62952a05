// Label placement as the label pass draws it: anchors of each geometry kind,
// collisions with and without SmartLabel, text along lines in either
// direction, features just outside the window, rows and texts that are not
// there, the pass's own timing and an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/labels/KyLabelFixture.h"
#include "tests/engine/support/KyLogCapture.h"

namespace kytest {
namespace {

double CentreX(const std::vector<int>& ink) { return (ink[0] + ink[2]) / 2.0; }
double CentreY(const std::vector<int>& ink) { return (ink[1] + ink[3]) / 2.0; }

// Screen y of map y in a scene of height h (map units are pixels, y up).
double ScreenY(int h, double mapY) { return h - mapY; }

TEST(KyLabelDraw, PointsAreLabelledAtTheirVertexAndTheFirstPlaceWins) {
  LabelScene scene(200, 200);
  KyShapeMapLayer* layer = scene.AddLayer(
      "cities", SHPT_POINT, {{{{50, 50}}}, {{{56, 52}}}, {{{150, 50}}}}, {"NAME"}, {{"Aa"}, {"Bb"}, {"Cc"}});
  PlainBlack(scene.AddLabel(layer, "{NAME}"));
  scene.Draw();
  // Ids 0 and 2 are labelled; 1, 6 pixels from 0, lost to it.
  EXPECT_EQ(scene.Labels().GetRectList()->GetCount(), 2u);
  const std::vector<int> left = scene.Ink(0, 99), right = scene.Ink(100, 199);
  ASSERT_GE(left[0], 0);
  ASSERT_GE(right[0], 0);
  EXPECT_NEAR(CentreX(left), 50, 1.5) << "the first point's label, not the second's at 56";
  EXPECT_NEAR(CentreX(right), 150, 1.5);
  EXPECT_NEAR(CentreY(left), ScreenY(200, 50), 3);
}

TEST(KyLabelDraw, WithoutSmartLabelEveryLabelDrawsAndStillTakesItsPlace) {
  LabelScene scene(200, 200);
  KyShapeMapLayer* first = scene.AddLayer("first", SHPT_POINT, {{{{100, 50}}}, {{{104, 50}}}}, {"N"}, {{"A"}, {"B"}});
  KyShapeMapLayer* second = scene.AddLayer("second", SHPT_POINT, {{{{102, 52}}}}, {"N"}, {{"C"}});
  KyLabel* unsmart = scene.AddLabel(first, "{N}");
  KyLabel* smart = scene.AddLabel(second, "{N}");
  PlainBlack(unsmart);
  PlainBlack(smart);
  smart->GetTextSymbol()->SetFontColor(RGB(255, 0, 0));
  unsmart->SetSmartLabel(false);
  scene.Draw();
  // Both of the first definition's labels drew over each other; the second
  // definition found every place near them taken.
  int red = 0, dark = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF p = scene.Canvas().At(x, y);
      if (GetRValue(p) > 200 && GetGValue(p) < 80) ++red;
      if (GetRValue(p) < 80 && GetGValue(p) < 80) ++dark;
    }
  EXPECT_EQ(red, 0) << "the smart label drew over the first definition's";
  EXPECT_GT(dark, 20);
  EXPECT_EQ(scene.Labels().GetRectList()->GetCount(), 1u) << "the second unsmart label met the first's place";

  // The same smart label alone has its place.
  LabelScene alone(200, 200);
  KyShapeMapLayer* only = alone.AddLayer("second", SHPT_POINT, {{{{102, 52}}}}, {"N"}, {{"C"}});
  PlainBlack(alone.AddLabel(only, "{N}"));
  alone.Draw();
  EXPECT_GE(alone.Ink()[0], 0);
}

TEST(KyLabelDraw, EmptyTextsAndMissingRowsDrawNothing) {
  LabelScene scene(200, 200);
  // Ids 0 and 1 have empty values, id 3 has no row at all.
  KyShapeMapLayer* layer = scene.AddLayer("places", SHPT_POINT, {{{{20, 50}}}, {{{60, 50}}}, {{{100, 50}}}, {{{160, 50}}}},
                                          {"A", "B"}, {{"", "x"}, {"", "y"}, {"Z", "z"}});
  PlainBlack(scene.AddLabel(layer, "{A}"));
  scene.Draw();
  const std::vector<int> ink = scene.Ink();
  ASSERT_GE(ink[0], 0);
  EXPECT_NEAR(CentreX(ink), 100, 3) << "only id 2 has a text";
  EXPECT_EQ(scene.Labels().GetRectList()->GetCount(), 1u);
}

struct LineCase {
  const char* name;
  std::vector<Pt> part;
  double x, y;  // the expected anchor, map units
};

// Parts of n vertices are labelled between vertex n / 2 and (n / 2 + 1) mod n.
const LineCase kLines[] = {
    {"three_vertices_second_segment", {{20, 20}, {60, 20}, {100, 80}}, 80, 50},
    {"four_vertices_third_segment", {{10, 10}, {40, 10}, {80, 30}, {160, 70}}, 120, 50},
    {"two_vertices_middle", {{20, 30}, {180, 70}}, 100, 50},
};

class KyLabelLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(KyLabelLineTest, StraightLabelAtTheMiddleSegment) {
  const LineCase& c = GetParam();
  LabelScene scene(200, 200);
  KyShapeMapLayer* layer = scene.AddLayer("roads", SHPT_ARC, {{c.part}}, {"N"}, {{"M"}});
  PlainBlack(scene.AddLabel(layer, "{N}"));
  scene.Draw();
  // Hide the line itself: only the label was drawn, so all ink is the "M".
  const std::vector<int> ink = scene.Ink();
  ASSERT_GE(ink[0], 0);
  EXPECT_NEAR(CentreX(ink), c.x, 2.5);
  EXPECT_NEAR(CentreY(ink), ScreenY(200, c.y), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, KyLabelLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KyLabelDraw, TextAlongALineReadsLeftToRightWhicheverWayTheLineRuns) {
  const std::vector<Pt> eastward = {{10, 30}, {70, 60}, {130, 40}, {190, 70}};
  std::vector<Pt> westward(eastward.rbegin(), eastward.rend());
  std::vector<std::vector<BYTE>> pictures;
  for (const auto& part : {eastward, westward}) {
    LabelScene scene(200, 200);
    KyShapeMapLayer* layer = scene.AddLayer("river", SHPT_ARC, {{part}}, {"N"}, {{"Hangang"}});
    KyLabel* label = scene.AddLabel(layer, "{N}");
    PlainBlack(label);
    label->SetRotateEnable(true);
    scene.Draw();
    ASSERT_GE(scene.Ink()[0], 0);
    EXPECT_EQ(scene.Labels().GetRectList()->GetCount(), 0u) << "bent labels take no place";
    pictures.push_back(scene.Canvas().Snapshot());
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(KyLabelDraw, AlwaysOnPolygonPutsTheLabelInsideARing) {
  // A square ring 20..80 around a hole 30..70: the centroid lies in the hole.
  const Feature ring = {SquareCw(20, 10, 80), SquareCcw(30, 20, 60)};
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "always on polygon" : "centroid");
    LabelScene scene(200, 200);
    KyShapeMapLayer* layer = scene.AddLayer("parks", SHPT_POLYGON, {ring}, {"N"}, {{"P"}});
    KyLabel* label = scene.AddLabel(layer, "{N}");
    PlainBlack(label);
    label->SetAlwaysOnPolygon(inside);
    scene.Draw();
    const std::vector<int> ink = scene.Ink();
    ASSERT_GE(ink[0], 0);
    // The scan line at y 50 runs inside from 20 to 30 and from 90 to 100.
    EXPECT_NEAR(CentreX(ink), inside ? 25 : 60, 2.5);
    EXPECT_NEAR(CentreY(ink), ScreenY(200, 50), 3);
  }
}

TEST(KyLabelDraw, FeaturesWithinAHundredPixelsOfTheWindowAreLabelled) {
  const std::string wide(40, 'W');  // far more than 100 pixels
  struct {
    double x;
    bool labelled;
  } cases[] = {{-30, true}, {-99, true}, {-150, false}, {330, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    LabelScene scene(200, 200);
    KyShapeMapLayer* layer = scene.AddLayer("edge", SHPT_POINT, {{{{c.x, 50}}}}, {"N"}, {{wide}});
    PlainBlack(scene.AddLabel(layer, "{N}"));
    scene.Draw();
    EXPECT_EQ(scene.Ink()[0] >= 0, c.labelled);
  }
}

TEST(KyLabelDraw, MultipointsAreLabelledAtEveryVertex) {
  LabelScene scene(200, 200);
  KyShapeMapLayer* layer = scene.AddLayer("wells", SHPT_MULTIPOINT, {{{{30, 50}, {100, 50}, {170, 50}}}}, {"N"}, {{"w"}});
  PlainBlack(scene.AddLabel(layer, "{N}"));
  scene.Draw();
  EXPECT_EQ(scene.Labels().GetRectList()->GetCount(), 3u);
  const std::vector<int> ink = scene.Ink();
  EXPECT_NEAR(ink[0], 30 - 4, 3);
  EXPECT_NEAR(ink[2], 170 + 4, 3);
}

TEST(KyLabelDraw, TextsAreCutAtTwoHundredFiftyFiveCharacters) {
  std::vector<int> inks[2];
  const std::string texts[2] = {std::string(400, 'i'), std::string(255, 'i')};
  for (int i = 0; i < 2; ++i) {
    LabelScene scene(1600, 1600);
    KyShapeMapLayer* layer = scene.AddLayer("long", SHPT_POINT, {{{{800, 800}}}}, {"N"}, {{"x"}});
    PlainBlack(scene.AddLabel(layer, texts[i]));
    scene.Draw();
    inks[i] = scene.Ink();
  }
  ASSERT_GE(inks[1][0], 0);
  EXPECT_EQ(inks[0], inks[1]);
}

TEST(KyLabelDraw, EachDefinitionTimesItsOwnPassAndAnAbortEndsIt) {
  LogCapture log;
  LabelScene scene(200, 200);
  KyShapeMapLayer* layer = scene.AddLayer("cities", SHPT_POINT, {{{{50, 50}}}, {{{150, 50}}}}, {"N"}, {{"a"}, {"b"}});
  scene.AddLabel(layer, "{N}");
  scene.AddLabel(layer, "[{N}]");
  scene.Draw();
  const std::string text = log.Text();
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Performance Test Start...\n"), 2u);
  EXPECT_EQ(count("Performance Test Result : "), 2u);

  LogCapture aborted;
  LabelScene stopped(200, 200);
  KyShapeMapLayer* other = stopped.AddLayer("cities", SHPT_POINT, {{{{50, 50}}}}, {"N"}, {{"a"}});
  stopped.AddLabel(other, "{N}");
  stopped.Abort() = true;
  stopped.Draw();
  EXPECT_LT(stopped.Ink()[0], 0) << "nothing drawn";
  EXPECT_EQ(aborted.Text(), "Performance Test Start...\n") << "no result line after an abort";
}

}  // namespace
}  // namespace kytest
