/*
 * Compares polygon and polyline clipping with hand-computed results and with a plain edge-by-edge
 * reimplementation. Points are written into one of the clipper's own buffers, a clip call rewrites
 * that buffer in place and updates the count passed by pointer, and the test reads the same buffer
 * back. The fixture tests share one clipper: the window is reset before each of them, but buffer
 * contents and box fields carry over, so a test must load what it reads. Coordinates are
 * screen-like, with the top side at the smaller y, and a point lying on a window side counts as
 * outside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/geometry/KyClipper.h"

namespace {

// Argument-dependent lookup from inside gtest's templates does not find an operator in this
// unnamed namespace, so points are compared with EXPECT_TRUE(a == b) and not with EXPECT_EQ.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// Gives five points, the first repeated as the last. The clip passes treat consecutive points as
// segments, so without the repeat the left side of the rectangle would be missing from the input.
std::vector<POINT> Rect(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

// Shoelace sum over a closed ring; the first point must be repeated at the end or the last side is
// left out. For (0,0) (2,0) (2,3) (0,3) (0,0) the terms are 0, 6, 6 and 0, so twice is 12 and the
// area 6. The absolute value makes the direction of the ring irrelevant, and the products are
// taken in double so that large coordinates do not overflow.
double Area(const POINT* p, int n) {
  double twice = 0;
  for (int i = 0; i + 1 < n; ++i)
    twice += static_cast<double>(p[i].x) * p[i + 1].y - static_cast<double>(p[i + 1].x) * p[i].y;
  return std::fabs(twice) / 2;
}

// One clipper for the suite: its buffers are large.
class KyClipperTest : public testing::Test {
 protected:
  // gtest calls this once before the first test of the suite and the teardown once after the last,
  // so the pointer is valid in every TEST_F body but not in plain TESTs.
  static void SetUpTestSuite() { clipper_ = new KyClipper(); }
  static void TearDownTestSuite() {
    delete clipper_;
    clipper_ = nullptr;
  }
  // Needed before each test because the tests with very long inputs replace this window with a
  // much taller one.
  void SetUp() override { clipper_->SetWindow(0, 0, 100, 100); }

  // Does not check the size: the caller must pass no more points than the buffer holds. Points
  // left over from an earlier load stay behind the new ones, so only the returned count tells
  // which entries are valid.
  static int Load(POINT* buffer, const std::vector<POINT>& points) {
    std::copy(points.begin(), points.end(), buffer);
    return static_cast<int>(points.size());
  }

  static KyClipper* clipper_;
};
KyClipper* KyClipperTest::clipper_ = nullptr;

// Builds its own clipper because the shared one may already have been written to. The four codes
// are fixed as numbers here since the tables below use them as literals and ReferenceClip walks
// them from 0 to 3.
TEST(KyClipperConstruction, EdgeCodesAndZeroedPathBuffers) {
  auto c = std::make_unique<KyClipper>();
  EXPECT_EQ(c->nEdgeLeft_, 0);
  EXPECT_EQ(c->nEdgeRight_, 1);
  EXPECT_EQ(c->nEdgeBottom_, 2);
  EXPECT_EQ(c->nEdgeTop_, 3);
  // Samples both ends and the middle instead of walking buffers that hold millions of points.
  for (int i : {0, 1, KyClipper::kBufferPoints / 2, KyClipper::kBufferPoints - 1}) {
    EXPECT_EQ(c->ptPath_[i].x, 0);
    EXPECT_EQ(c->ptPathOut_[i].y, 0);
  }
}

TEST_F(KyClipperTest, ClassifySegmentIsStrict) {
  struct Case {
    int edge, x0, y0, x1, y1, expected;
  };
  // Just the coordinate across the tested edge matters. For edge 0 the segment from x 5 to x 0
  // goes inside to outside, because x 0 is on the side and so already outside. The edge 1 row from
  // x 200 to x 50 enters the window even though its y of 0 lies on the top side.
  const Case cases[] = {
      {0, -5, 50, 5, 50, KyClipper::kOutsideToInside},   {0, 5, 50, 6, 50, KyClipper::kBothInside},
      {0, 5, 50, 0, 50, KyClipper::kInsideToOutside},    {0, 0, 50, -1, 50, KyClipper::kBothOutside},
      {1, 99, 50, 100, 50, KyClipper::kInsideToOutside}, {1, 200, 0, 50, 0, KyClipper::kOutsideToInside},
      {2, 50, 99, 50, 0, KyClipper::kBothInside},        {2, 50, 100, 50, 99, KyClipper::kOutsideToInside},
      {3, 50, 1, 50, 0, KyClipper::kInsideToOutside},    {3, 50, 0, 50, -9, KyClipper::kBothOutside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clipper_->ClassifySegment(c.x0, c.y0, c.x1, c.y1, c.edge), c.expected)
        << c.edge << ": " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

TEST_F(KyClipperTest, IntersectEdge) {
  struct Case {
    const char* name;
    int edge, x0, y0, x1, y1, x, y;
  };
  // The coordinate across the edge becomes the edge's own value and the other one is interpolated
  // from the first point. From (-2,0) to (2,7) the crossing with x 0 is at 7 * 2 / 4 = 3.5, cut to
  // 3; the mirrored row gives -3, where rounding down would give -4. A segment parallel to the
  // edge has no crossing and must not divide by zero: the first point's other coordinate is
  // returned. In the last row the product 100 * 1073741823 does not fit in 32 bits.
  const Case cases[] = {
      {"left, diagonal", 0, -10, 0, 10, 20, 0, 10},
      {"right, diagonal", 1, 90, 0, 110, 40, 100, 20},
      {"bottom, diagonal", 2, 0, 90, 40, 110, 20, 100},
      {"top, diagonal", 3, 0, -10, 20, 10, 10, 0},
      {"left, truncated toward zero", 0, -2, 0, 2, 7, 0, 3},
      {"left, negative, truncated toward zero", 0, -2, 0, 2, -7, 0, -3},
      {"top, vertical segment", 3, 30, -5, 30, 5, 30, 0},
      {"left, vertical segment", 0, 0, 7, 0, 9, 0, 7},
      {"bottom, parallel segment", 2, 5, 50, 60, 50, 5, 100},
      {"left, far ends", 0, -1073741823, 0, 1073741823, 100, 0, 50},
  };
  for (const Case& c : cases) {
    // No row expects -1, so an output that was not written shows up as a failure.
    int x = -1, y = -1;
    clipper_->IntersectEdge(c.edge, c.x0, c.y0, c.x1, c.y1, &x, &y);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

// The side meant is one of the window's, and it must lie strictly between two opposite sides of
// the box. A box from -10 to 110 has the window's left side 0 between its own sides, so it counts
// as crossing; a box from 10 to 90 has no window side within it. With the box from -10 to 0 the
// window side is only touched, which is not enough.
TEST_F(KyClipperTest, BoxCrossesWindowWhenASideLiesStrictlyInside) {
  struct Case {
    const char* name;
    int left, bottom, right, top;
    bool expected;
  };
  const Case cases[] = {
      {"inside", 10, 90, 90, 10, false},         {"contains the window", -10, 110, 110, -10, true},
      {"across left", -10, 50, 10, 40, true},    {"across right", 90, 50, 110, 40, true},
      {"across top", 40, 10, 50, -10, true},     {"across bottom", 40, 110, 50, 90, true},
      {"outside left", -50, 50, -10, 40, false}, {"touching left", -10, 50, 0, 40, false},
  };
  for (const Case& c : cases) {
    clipper_->nBoxLeft_ = c.left;
    clipper_->nBoxBottom_ = c.bottom;
    clipper_->nBoxRight_ = c.right;
    clipper_->nBoxTop_ = c.top;
    EXPECT_EQ(clipper_->BoxCrossesWindow(), c.expected) << c.name;
  }
}

// Every ring case runs through both ring clippers, each on its own buffer.
struct RingClip {
  const char* name;
  // Applied to the clipper with ->*, this yields the start of the buffer; the const keeps a test
  // from replacing the pointer itself.
  POINT* const KyClipper::*buffer;
  // The int is the point count, read on entry and overwritten with the result; the bool is an
  // optional cancel flag, null when there is none.
  void (KyClipper::*clip)(int*, const bool*);
};
// Buffer and method must be paired correctly: a method run on the other buffer would clip whatever
// points an earlier test left there.
const RingClip kRingClips[] = {{"ClipPolygonRing", &KyClipper::ptPath_, &KyClipper::ClipPolygonRing},
                               {"ClipRegionRing", &KyClipper::ptRing_, &KyClipper::ClipRegionRing}};

TEST_F(KyClipperTest, RingsAcrossEachEdgeAndCornerKeepTheirPartInside) {
  struct Case {
    const char* name;
    std::vector<POINT> ring;
    double area;  // of the part inside the window 0..100
  };
  // Areas are width times height of the overlap: Rect(-20, 20, 30, 60) keeps x 0..30 and y 20..60,
  // so 30 * 40. The diamond is centred on the window's corner and covers 2 * 30 * 30 = 1800, of
  // which one quarter, 450, is inside.
  const Case cases[] = {
      {"across left", Rect(-20, 20, 30, 60), 30 * 40},
      {"across right", Rect(80, 20, 130, 60), 20 * 40},
      {"across top", Rect(20, -20, 60, 30), 40 * 30},
      {"across bottom", Rect(20, 80, 60, 130), 40 * 20},
      {"top-left corner", Rect(-20, -20, 30, 40), 30 * 40},
      {"top-right corner", Rect(70, -20, 130, 40), 30 * 40},
      {"bottom-left corner", Rect(-20, 70, 30, 120), 30 * 30},
      {"bottom-right corner", Rect(70, 70, 130, 120), 30 * 30},
      {"around the window", Rect(-50, -50, 150, 150), 100 * 100},
      {"across two sides", Rect(-10, 40, 110, 60), 100 * 20},
      {"diamond over a corner", {{0, -30}, {30, 0}, {0, 30}, {-30, 0}, {0, -30}}, 450},
  };
  for (const RingClip& rc : kRingClips) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << rc.name << ": " << c.name);
      POINT* buffer = clipper_->*rc.buffer;
      int count = Load(buffer, c.ring);
      (clipper_->*rc.clip)(&count, nullptr);
      // A triangle plus its repeated first point is the smallest closed ring. The check has to
      // stop the test, since the next line reads buffer[count - 1].
      ASSERT_GE(count, 4);
      EXPECT_TRUE(buffer[0] == buffer[count - 1]);
      // The bounds are inclusive because crossing points are placed exactly on the window's sides,
      // even though classification treats those sides as outside.
      for (int i = 0; i < count; ++i) {
        EXPECT_GE(buffer[i].x, 0);
        EXPECT_LE(buffer[i].x, 100);
        EXPECT_GE(buffer[i].y, 0);
        EXPECT_LE(buffer[i].y, 100);
      }
      // Crossings are cut to whole pixels, so slanted shapes may lose a little area; two percent
      // leaves room for that.
      EXPECT_NEAR(Area(buffer, count), c.area, c.area * 0.02);
    }
  }
}

TEST_F(KyClipperTest, RingWhollyInsideComesBackStartingFourPointsLater) {
  const std::vector<POINT> ring = {{10, 10}, {50, 5}, {90, 10}, {95, 50}, {90, 90}, {10, 90}, {10, 10}};
  for (const RingClip& rc : kRingClips) {
    SCOPED_TRACE(rc.name);
    POINT* buffer = clipper_->*rc.buffer;
    int count = Load(buffer, ring);
    (clipper_->*rc.clip)(&count, nullptr);
    ASSERT_EQ(count, 7);
    // Each edge's pass starts the ring one point later.
    std::vector<POINT> expected = ring;
    // A pass writes the end point of each kept segment and then closes the ring, so the second
    // point becomes the first. Erasing the front leaves its old duplicate as the last vertex, and
    // pushing the new front closes the ring again at seven points. After four passes the ring
    // starts at (90, 90).
    for (int pass = 0; pass < 4; ++pass) {
      expected.erase(expected.begin());
      expected.push_back(expected.front());
    }
    for (int i = 0; i < count; ++i) EXPECT_TRUE(buffer[i] == expected[i]) << i;
  }
}

// The clip passes written out literally, one edge after the other, to hold
// the clipper's shortcuts (skipped passes, deferred rotations) to the result
// of the plain algorithm.
std::vector<POINT> ReferenceClip(const KyClipper& c, std::vector<POINT> pts, bool ring) {
  // Each edge works on the complete output of the one before, in the order left, right, bottom,
  // top.
  for (int edge = 0; edge < 4; ++edge) {
    if (pts.size() < 2) return {};
    std::vector<POINT> out;
    // Neighbouring polyline segments share a vertex, so a segment's start is dropped when it
    // equals the last point written. Segment ends are written unconditionally, so a doubled vertex
    // in the input survives: (10,10) (20,30) (20,30) (40,10) comes out as the same four points.
    auto put = [&](POINT p, bool pairStart) {
      if (!ring && pairStart && !out.empty() && out.back() == p) return;
      out.push_back(p);
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const POINT a = pts[i], b = pts[i + 1];
      POINT x;
      // Classification and intersection are the clipper's own, with its current window. The
      // comparison therefore tests how passes are ordered and joined, while those two methods have
      // their own tables above.
      const int cls = c.ClassifySegment(a.x, a.y, b.x, b.y, edge);
      if (cls == KyClipper::kOutsideToInside || cls == KyClipper::kInsideToOutside)
        c.IntersectEdge(edge, a.x, a.y, b.x, b.y, &x.x, &x.y);
      // A ring segment writes its crossing, if there is one, and then its end if that is inside;
      // its start was already written as the end of the segment before. Entering the window
      // therefore gives two points, staying inside one and leaving it one.
      if (ring) {
        if (cls == KyClipper::kOutsideToInside || cls == KyClipper::kInsideToOutside) put(x, false);
        if (cls == KyClipper::kOutsideToInside || cls == KyClipper::kBothInside) put(b, false);
      } else if (cls == KyClipper::kOutsideToInside) {
        put(x, true), put(b, false);
      } else if (cls == KyClipper::kBothInside) {
        put(a, true), put(b, false);
      } else if (cls == KyClipper::kInsideToOutside) {
        put(a, true), put(x, false);
      }
    }
    // The ring limit counts points before the closing one is added: three make a triangle, two
    // would enclose nothing.
    if (out.size() < (ring ? 3u : 2u)) return {};
    if (ring) out.push_back(out.front());
    pts = out;
  }
  return pts;
}

TEST_F(KyClipperTest, MatchesThePlainAlgorithmOnRandomShapes) {
  // The fixed start value gives the same shapes on each run, so a reported trial number can be
  // reproduced.
  std::uint64_t state = 7;
  // A linear congruential generator; unsigned overflow is its modulus. The low bits of such a
  // generator repeat quickly, so the upper 31 bits are used, which also fit in an int. Both lo and
  // hi can be returned.
  auto next = [&](int lo, int hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return lo + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
  };
  for (int trial = 0; trial < 3000; ++trial) {
    const bool ring = trial % 2 == 0;
    const bool closed = ring && trial % 10 != 0;  // now and then a ring left open
    // Mostly near the window, so that shapes cross one, two or no sides.
    const int spread = next(0, 2) == 0 ? 40 : 250;
    const int cx = next(-100, 200), cy = next(-100, 200);
    std::vector<POINT> pts(next(1, 40));
    // Braces evaluate from left to right, so x is drawn before y on every compiler and the shapes
    // are the same everywhere.
    for (POINT& p : pts) p = {cx + next(-spread, spread), cy + next(-spread, spread)};
    if (closed) pts.push_back(pts.front());

    const std::vector<POINT> expected = ReferenceClip(*clipper_, pts, ring);
    int count = Load(clipper_->ptPath_, pts);
    if (ring) {
      clipper_->ClipPolygonRing(&count, nullptr);
    } else {
      clipper_->ClipPolyline(&count, nullptr);
    }
    // Stops at the first difference, as comparing points under different counts could index past
    // the end of expected.
    ASSERT_EQ(count, static_cast<int>(expected.size())) << "trial " << trial;
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(clipper_->ptPath_[i] == expected[i]) << "trial " << trial << " point " << i;
  }
}

TEST_F(KyClipperTest, RingsOutsideDegenerateOrCancelledGiveNothing) {
  struct Case {
    const char* name;
    std::vector<POINT> ring;
  };
  // Two of the rectangles touch the window with a whole side, at y 0 and at y 100, and still give
  // nothing because the sides are outside. The segment there and back leaves two points after the
  // first pass, one short of a ring.
  const Case cases[] = {
      {"left of the window", Rect(-50, 10, -1, 90)},
      {"right of the window", Rect(101, 10, 150, 90)},
      {"above the window", Rect(10, -50, 90, 0)},
      {"below the window", Rect(10, 100, 90, 150)},
      {"no points", {}},
      {"one point", {{50, 50}}},
      {"two points", {{50, 50}, {50, 50}}},
      {"a segment there and back", {{20, 20}, {60, 60}, {20, 20}}},
  };
  for (const RingClip& rc : kRingClips) {
    for (const Case& c : cases) {
      int count = Load(clipper_->*rc.buffer, c.ring);
      (clipper_->*rc.clip)(&count, nullptr);
      EXPECT_EQ(count, 0) << rc.name << ": " << c.name;
    }
    // The flag is already set when the call starts. Without it this ring would keep a 30 by 40
    // part, so a count of 0 can only come from the cancellation.
    const bool cancel = true;
    int count = Load(clipper_->*rc.buffer, Rect(-20, 20, 30, 60));
    (clipper_->*rc.clip)(&count, &cancel);
    EXPECT_EQ(count, 0) << rc.name << ": cancelled";
    // Nothing is loaded for the two bad counts: they must be refused before the buffer is read
    // with them.
    count = -5;
    (clipper_->*rc.clip)(&count, nullptr);
    EXPECT_EQ(count, 0) << rc.name << ": negative count";
    count = KyClipper::kBufferPoints + 1;
    (clipper_->*rc.clip)(&count, nullptr);
    EXPECT_EQ(count, 0) << rc.name << ": more points than the buffer holds";
  }
}

TEST_F(KyClipperTest, ClipRegionRingLeavesThePathBufferAlone) {
  clipper_->ptPath_[0] = {7, 7};
  int count = Load(clipper_->ptRing_, Rect(-20, 20, 30, 60));
  clipper_->ClipRegionRing(&count, nullptr);
  // Makes sure that clipping did take place, since an early return would leave the path buffer
  // alone as well.
  EXPECT_GT(count, 0);
  EXPECT_TRUE(clipper_->ptPath_[0] == (POINT{7, 7}));
}

// A ring whose every segment crosses the left side grows by half per pass:
// as long as the result fits it is clipped, beyond that it is refused.
TEST_F(KyClipperTest, LongRingsNeverOutgrowTheBuffer) {
  // Only the left side is to be crossed: the top is moved to -10 because the zigzag starts at y 0,
  // which would otherwise lie on the top side and be outside.
  clipper_->SetWindow(0, -10, 100, 10000000);
  auto zigzag = [&](int n) {
    POINT* p = clipper_->ptPath_;
    for (int i = 0; i + 1 < n; ++i) p[i] = {i % 2 == 0 ? -5 : 5, i};
    p[n - 1] = p[0];
    return n;
  };
  int count = zigzag(2000001);
  clipper_->ClipPolygonRing(&count, nullptr);
  // The 2000000 segments alternate between entering, which gives two points, and leaving, which
  // gives one: 1000000 * 3, plus the closing point.
  EXPECT_EQ(count, 3000001);
  for (int i = 0; i < count; ++i) ASSERT_TRUE(clipper_->ptPath_[i].x == 0 || clipper_->ptPath_[i].x == 5) << i;

  count = zigzag(KyClipper::kBufferPoints);
  clipper_->ClipPolygonRing(&count, nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(KyClipperTest, PolylineRuns) {
  struct Case {
    const char* name;
    std::vector<POINT> run;
    std::vector<POINT> expected;
  };
  // In the corner case the left pass turns (-10, 10) into (0, 0). The top pass then finds both (0,
  // 0) and (10, -10) outside and drops that segment, and the next segment crosses y 0 at x 20. In
  // the case that goes out and back in, the crossings (100, 50) and (100, 60) follow each other,
  // which draws a line along the side.
  const Case cases[] = {
      {"across the left side", {{-10, 50}, {10, 50}}, {{0, 50}, {10, 50}}},
      {"across the right side", {{90, 20}, {110, 40}}, {{90, 20}, {100, 30}}},
      {"across the top", {{50, -10}, {50, 10}}, {{50, 0}, {50, 10}}},
      {"across the bottom", {{50, 90}, {70, 110}}, {{50, 90}, {60, 100}}},
      {"through the window", {{-50, 50}, {150, 50}}, {{0, 50}, {100, 50}}},
      // (0, 0) lies on the top side, which is outside: only the part below it stays.
      {"past a corner", {{-10, 10}, {10, -10}, {30, 10}}, {{20, 0}, {30, 10}}},
      {"out and back in: a connector on the side",
       {{50, 50}, {150, 50}, {150, 60}, {50, 60}},
       {{50, 50}, {100, 50}, {100, 60}, {50, 60}}},
      {"wholly inside", {{10, 10}, {20, 30}, {20, 30}, {40, 10}}, {{10, 10}, {20, 30}, {20, 30}, {40, 10}}},
      {"wholly outside", {{-10, 10}, {-20, 90}}, {}},
      {"one point", {{50, 50}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = Load(clipper_->ptPath_, c.run);
    clipper_->ClipPolyline(&count, nullptr);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i)
      EXPECT_TRUE(clipper_->ptPath_[i] == c.expected[i])
          << i << ": " << clipper_->ptPath_[i].x << "," << clipper_->ptPath_[i].y;
  }
  const bool cancel = true;
  int count = Load(clipper_->ptPath_, {{-10, 50}, {10, 50}});
  clipper_->ClipPolyline(&count, &cancel);
  EXPECT_EQ(count, 0);
}

// A detailed line across the window keeps one point per vertex (writing kept
// segments as independent pairs would double it on every pass, past the
// buffer's end), and a run that cannot fit is refused.
TEST_F(KyClipperTest, LongPolylinesNeverOutgrowTheBuffer) {
  clipper_->SetWindow(0, -10, 100, 10000000);
  const int n = 1000000;
  POINT* p = clipper_->ptPath_;
  p[0] = {-10, 0};
  // x runs through 1..98 and so stays strictly inside; only the first and the last segment cross a
  // side, the left and the bottom one.
  for (int i = 1; i + 1 < n; ++i) p[i] = {1 + i % 98, i};
  p[n - 1] = {50, 20000000};
  int count = n;
  clipper_->ClipPolyline(&count, nullptr);
  ASSERT_EQ(count, n);
  // From (-10, 0) to (2, 1) the crossing with x 0 is at y 10 / 12, cut to 0.
  EXPECT_TRUE(p[0] == (POINT{0, 0}));
  EXPECT_TRUE(p[1] == (POINT{2, 1}));
  EXPECT_EQ(p[n - 1].y, 10000000);
  for (int i = 1; i + 1 < n; ++i) ASSERT_TRUE(p[i] == (POINT{1 + i % 98, i})) << i;

  // Every segment crosses the left side and no two crossings coincide.
  for (int i = 0; i < KyClipper::kBufferPoints; ++i) p[i] = {i % 2 == 0 ? -5 : 5, i};
  count = KyClipper::kBufferPoints;
  clipper_->ClipPolyline(&count, nullptr);
  EXPECT_EQ(count, 0);
  for (int i = 0; i < 2000000; ++i) p[i] = {i % 2 == 0 ? -5 : 5, i};
  count = 2000000;
  clipper_->ClipPolyline(&count, nullptr);
  // Each of the 1999999 segments gives one crossing, and each of the 1000000 inside vertices is
  // written once.
  EXPECT_EQ(count, 2999999);
}

}  // namespace
