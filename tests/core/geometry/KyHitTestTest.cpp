/*
 * Pins down the borderline answers of the hit-test functions: whether touching counts, how a ray
 * running to the right meets a segment, and how far a pixel tolerance reaches. Each test feeds a
 * table of literal inputs to one function, and nothing is carried from one test to another. The
 * coordinates range from a few pixels to the ends of the 32-bit range, where differences between
 * two ints no longer fit in an int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/geometry/KyHitTest.h"

namespace {

TEST(BoxesOverlap, ClosedIntervalsOnBothAxes) {
  struct Case {
    KyFloatBox a, b;
    bool expected;
  };
  // Values such as 10.5 and -0.5 are exact in float, so the gaps in the last two rows are real and
  // not a matter of rounding.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},      {{0, 0, 10, 10}, {10, 10, 20, 20}, true},  // corners touch
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},                                                   // contained
      {{0, 0, 10, 10}, {10.5f, 0, 20, 10}, false}, {{0, 0, 10, 10}, {0, -5, 10, -0.5f}, false},
  };
  for (const Case& c : cases) {
    // Overlap does not depend on the order of the boxes, so each row is checked both ways.
    EXPECT_EQ(BoxesOverlap(c.a, c.b), c.expected);
    EXPECT_EQ(BoxesOverlap(c.b, c.a), c.expected);
  }
}

TEST(RayCrossesSegment, ClassifiesCrossingsTouchesAndMisses) {
  struct Case {
    const char* name;
    int x, y, ax, ay, bx, by;
    int expected;
  };
  // The result is 1 for a proper crossing, 0 when the ray only touches an end, runs along the
  // segment or starts on it, and -1 for a miss. Keeping touches apart from crossings lets an
  // even-odd count treat a vertex shared by two sides once. In the last row the differences reach
  // 4000000000, and their product of 1.6e19 does not fit in a signed 64-bit integer either.
  const Case cases[] = {
      {"crossing to the right", 0, 5, 10, 0, 10, 10, 1},
      {"segment to the left", 20, 5, 10, 0, 10, 10, -1},
      {"segment above", 0, 20, 10, 0, 10, 10, -1},
      {"end on the ray", 0, 10, 10, 0, 10, 10, 0},
      {"start on the ray", 0, 0, 10, 0, 20, 10, 0},
      {"end on the line, left of the point", 30, 10, 10, 0, 10, 10, -1},
      {"collinear overlap", 0, 0, 5, 0, 15, 0, 0},
      {"collinear, left of the point", 20, 0, 5, 0, 15, 0, -1},
      {"point on the segment", 10, 5, 10, 0, 10, 10, 0},
      // A ray that stopped at x 99999 would miss these.
      {"crossing far to the right", 0, 5, 200000, 0, 200000, 10, 1},
      {"crossing near the 32-bit end", -2000000000, 5, 2000000000, -2000000000, 2000000000, 2000000000, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RayCrossesSegment(c.x, c.y, c.ax, c.ay, c.bx, c.by), c.expected) << c.name;
}

TEST(PointInPolygon, EvenOddWithVerticesOnTheRayCountedOnce) {
  // The rings are given without repeating the first point, so the side from the last vertex back
  // to the first is implied. The closed variant adds a side of zero length there, which must not
  // change the answer.
  const std::vector<POINT> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<POINT> diamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  const std::vector<POINT> triangle = {{0, 0}, {10, 10}, {20, 0}};
  // A U open at the top: the notch is x 4..6, y 0..6.
  const std::vector<POINT> notched = {{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<POINT> closed = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // Zoomed far into a large polygon: its vertices lie far off screen.
  const std::vector<POINT> wide = {{0, 0}, {300000, 0}, {300000, 10}, {0, 10}};
  const std::vector<POINT> huge = {
      {-1073741823, -1073741823}, {1073741823, -1073741823}, {1073741823, 1073741823}, {-1073741823, 1073741823}};
  struct Case {
    const char* name;
    const std::vector<POINT>* polygon;
    int x, y;
    bool expected;
  };
  // From (2, 5) the ray meets the diamond at (10, 5), where two sides join; counting both would
  // make the total even and the point outside. At the triangle's apex both sides come from the
  // same side of the ray, so they must add an even number. Along the notch's bottom the same holds
  // for its two walls, leaving the one crossing at x 10.
  const Case cases[] = {
      {"square centre", &square, 5, 5, true},
      {"right of square", &square, 15, 5, false},
      {"left of square", &square, -1, 5, false},
      {"below square", &square, 5, 11, false},
      {"explicitly closed ring", &closed, 5, 5, true},
      {"ray through the side vertex", &diamond, 2, 5, true},
      {"ray through a vertex, outside", &diamond, 12, 5, false},
      {"ray through the apex", &triangle, 5, 10, false},
      {"ray through the apex, left", &triangle, -5, 10, false},
      {"in the notch", &notched, 5, 3, false},
      {"beside the notch", &notched, 2, 3, true},
      {"under the notch, ray along its bottom", &notched, 2, 6, true},
      {"wide polygon, middle", &wide, 150000, 5, true},
      {"wide polygon, left part", &wide, 50000, 5, true},
      {"wide polygon, right of it", &wide, 300001, 5, false},
      {"huge polygon", &huge, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointInPolygon(c.polygon->data(), static_cast<int>(c.polygon->size()), c.x, c.y), c.expected) << c.name;
  }
  // Fewer than three vertices enclose nothing, even if the point lies on the segment or on the
  // single vertex. With a count of 0 the pointer may be null and must not be read.
  const POINT two[] = {{0, 0}, {10, 10}};
  EXPECT_FALSE(PointInPolygon(nullptr, 0, 0, 0));
  EXPECT_FALSE(PointInPolygon(square.data(), 0, 5, 5));
  EXPECT_FALSE(PointInPolygon(square.data(), 1, 0, 0));
  EXPECT_FALSE(PointInPolygon(two, 2, 5, 5));
}

TEST(PointNearPolyline, BandOfThreePixels) {
  const POINT flat[] = {{0, 0}, {100, 0}};
  const POINT upright[] = {{0, 0}, {0, 100}};
  const POINT bend[] = {{0, 0}, {50, 50}, {100, 0}};
  struct Case {
    const char* name;
    const POINT* line;
    int count;
    int x, y;
    bool expected;
  };
  // The band ends with the segment: (-2, 0) is only 2 pixels from the start but lies before it, so
  // it misses. (25, 27) is about 1.4 pixels from the diagonal measured at a right angle, (25, 35)
  // about 7. A single point forms no segment and is missed even when hit exactly.
  const Case cases[] = {
      {"3 below a flat segment", flat, 2, 50, 3, true},
      {"4 below", flat, 2, 50, 4, false},
      {"2 above", flat, 2, 50, -2, true},
      {"4 above", flat, 2, 50, -4, false},
      {"before the start", flat, 2, -2, 0, false},
      {"on the start", flat, 2, 0, 0, true},
      {"beside an upright segment", upright, 2, -3, 50, true},
      {"4 beside", upright, 2, 4, 50, false},
      {"on the diagonal", bend, 3, 25, 25, true},
      {"2 off the diagonal", bend, 3, 25, 27, true},
      {"far off the diagonal", bend, 3, 25, 35, false},
      {"second segment", bend, 3, 75, 26, true},
      {"a single point", flat, 1, 0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PointNearPolyline(c.line, c.count, c.x, c.y), c.expected) << c.name;
}

TEST(PointNearPoint, SquareWithBordersIncluded) {
  struct Case {
    int px, py, x, y, tolerance;
    bool expected;
  };
  // The two axes are compared separately: (3, 3) passes with a tolerance of 3 although it is 4.2
  // away in a straight line, and a y difference of 7 fails although x is within 6. INT_MAX -
  // INT_MIN would wrap to -1 in 32 bits and look like a near point.
  const Case cases[] = {
      {0, 0, 3, 3, kKyVertexTolerance, true},     {0, 0, -3, -3, kKyVertexTolerance, true},
      {0, 0, 4, 0, kKyVertexTolerance, false},    {0, 0, 0, -4, kKyVertexTolerance, false},
      {0, 0, 6, -6, kKyPointTolerance, true},     {0, 0, 7, 0, kKyPointTolerance, false},
      {10, 10, 16, 17, kKyPointTolerance, false}, {INT_MAX, 0, INT_MIN, 0, kKyPointTolerance, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointNearPoint(c.px, c.py, c.x, c.y, c.tolerance), c.expected)
        << c.px << "," << c.py << " vs " << c.x << "," << c.y;
  }
}

}  // namespace
