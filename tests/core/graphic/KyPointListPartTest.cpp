/*
 * Checks a single list of points: inserting, removing, reading and moving by index, and finding a
 * point near a screen position. Edits compare the complete point list with the expected one,
 * because an index out of range is not refused but redirected to one end of the list. Hit tests
 * use the shared test view, where a map unit is 2 pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/graphic/KyPointListPart.h"
#include "tests/core/graphic/GraphicTestView.h"

namespace {

const KyPoint2D a{1, 1}, b{2, 2}, p{9, 9};

// Compares exactly, which suits these small values. The size check comes first because the loop
// indexes both lists.
bool Same(const std::vector<KyPoint2D>& got, const std::vector<KyPoint2D>& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i].x != want[i].x || got[i].y != want[i].y) return false;
  return true;
}

KyPointListPart Make(const std::vector<KyPoint2D>& points) {
  KyPointListPart part;
  part.SetPoints(points);
  return part;
}

TEST(KyPointListPart, InsertPointAfterWithinAtEndAndPastTheEnd) {
  struct Case {
    std::vector<KyPoint2D> before;
    int index;
    std::vector<KyPoint2D> after;
  };
  const Case cases[] = {
      {{a, b}, 0, {a, p, b}},  {{a, b}, 1, {a, b, p}},  // after the last: appended
      {{a, b}, 5, {p, a, b}},                           // past the end: the front
      {{a, b}, -1, {p, a, b}}, {{}, 0, {p}},           {{}, 3, {p}},
  };
  // An index outside the list, negative or too large, puts the point at the front; only the last
  // valid index appends. With two points, index 1 gives a, b, p while index 5 gives p, a, b.
  for (const Case& c : cases) {
    KyPointListPart part = Make(c.before);
    part.InsertPointAfter(c.index, p);
    EXPECT_TRUE(Same(part.GetPoints(), c.after)) << "index " << c.index << " on " << c.before.size() << " points";
  }
}

TEST(KyPointListPart, RemovePointPastTheEndRemovesTheLast) {
  const KyPoint2D c{3, 3};
  struct Case {
    int index;
    std::vector<KyPoint2D> after;
  };
  const Case cases[] = {{0, {b, c}}, {1, {a, c}}, {2, {a, b}}, {7, {a, b}}, {-1, {a, b}}};
  for (const Case& k : cases) {
    KyPointListPart part = Make({a, b, c});
    // Any index outside the list removes the last point, so both 7 and -1 drop c.
    part.RemovePoint(k.index);
    EXPECT_TRUE(Same(part.GetPoints(), k.after)) << k.index;
  }
  KyPointListPart empty;
  // With no last point to fall back on, removing does nothing.
  empty.RemovePoint(0);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(KyPointListPart, GetPointChecksTheIndex) {
  const KyPointListPart part = Make({a, b});
  ASSERT_NE(part.GetPoint(1), nullptr);
  EXPECT_EQ(part.GetPoint(1)->x, 2);
  EXPECT_EQ(part.GetPoint(2), nullptr);
  EXPECT_EQ(part.GetPoint(-1), nullptr);
}

TEST(KyPointListPart, MoveAddsToEveryPoint) {
  KyPointListPart part = Make({a, b});
  part.Move(10, -1);
  EXPECT_TRUE(Same(part.GetPoints(), {{11, 0}, {12, 1}}));
}

TEST(KyPointListPart, VertexSquareOfThreePixelsPointSquareOfSix) {
  const KyViewTransform view = MakeGraphicTestView();
  KyClipper& scratch = GraphicTestScratch();
  const KyPointListPart part = Make({{50, 50}, {60, 50}});
  struct Case {
    double x, y;
    bool vertex, point;
  };
  // Offsets in map units; a unit is 2 pixels.
  const Case cases[] = {
      {50, 50, true, true},     {51.5, 48.5, true, true},  // 3 pixels on both axes
      {52, 50, false, true},    {53, 47, false, true},     // 4 and 6 pixels
      {53.5, 50, false, false}, {50, 46.5, false, false},  // 7 pixels
  };
  for (const Case& c : cases) {
    int index = -1;
    KyPoint2D at{};
    EXPECT_EQ(part.HitTestVertex(view, &index, &at, c.x, c.y), c.vertex) << c.x << ", " << c.y;
    if (c.vertex) {
      EXPECT_EQ(index, 0);
      EXPECT_EQ(at.x, 50);
    }
    EXPECT_EQ(part.HitTest(view, scratch, c.x, c.y), c.point) << c.x << ", " << c.y;
  }
}

TEST(KyPointListPart, VertexTestReportsTheFirstPointInOrder) {
  const KyViewTransform view = MakeGraphicTestView();
  const KyPointListPart part = Make({{10, 10}, {50, 50}, {50.5, 50}});
  int index = -1;
  KyPoint2D at{};
  // The search point equals point 2 exactly, but point 1 is one pixel away and comes first in
  // order.
  ASSERT_TRUE(part.HitTestVertex(view, &index, &at, 50.5, 50));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(at.x, 50);
  // Both outputs may be null when only the yes or no matters.
  EXPECT_TRUE(part.HitTestVertex(view, nullptr, nullptr, 10, 10));
}

}  // namespace
