/*
 * Exercises the list's part edits, vertex edits and hit tests on small hand-built shapes. Edits
 * start from a two-part sample and are checked by printing the whole list, so a change to the
 * wrong part or vertex shows up too. Hit tests build their own shapes and share one test view in
 * which a map unit is 2 pixels, so a tolerance in pixels is half that number in coordinates. The
 * polyline and polygon tests also need a clipper as scratch space.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphic/KyMultiPartList.h"
#include "tests/core/graphic/GraphicTestView.h"

namespace {

using Part = KyMultiPartList::Part;

// Each part is copied to the heap and handed to the list; the test keeps no pointer and never
// deletes it.
KyMultiPartList Make(bool rings, const std::vector<Part>& parts) {
  KyMultiPartList list(rings);
  for (const Part& p : parts) list.AddPart(new Part(p));
  return list;
}

// Coordinates are cut to whole numbers, so a difference such as 40 against 40.5 would not show
// here. Expected strings therefore use whole coordinates, with " | " between parts.
std::string Dump(const KyMultiPartList& list) {
  std::string s;
  for (int i = 0; i < list.GetPartCount(); ++i) {
    if (i) s += " | ";
    for (const KyPoint2D& v : *list.GetPart(i))
      s += "(" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + ")";
  }
  return s;
}

// Two parts: a run (0,0)-(10,0)-(10,10) and a single vertex.
KyMultiPartList Sample() { return Make(false, {{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}}}); }

// The sample has parts 0 and 1, so 2 is the first bad index for reading and deleting. Inserting at
// 2 is still valid and appends, which is why the insert case starts at 3.
TEST(KyMultiPartList, PartIndexesFromCallersAreChecked) {
  KyMultiPartList list = Sample();
  EXPECT_EQ(list.GetPart(-1), nullptr);
  EXPECT_EQ(list.GetPart(2), nullptr);
  EXPECT_FALSE(list.InsertPart(3, {{1, 1}}));
  EXPECT_FALSE(list.InsertPart(-1, {{1, 1}}));
  EXPECT_FALSE(list.DeletePart(2));
  EXPECT_FALSE(list.DeletePart(-1));
  list.MoveVertex(2, 0, 1, 1);
  list.SetVertex(-1, 0, {5, 5});
  EXPECT_FALSE(list.DeleteVertex(7, 0));
  list.InsertVertexAfter(2, 0, {5, 5});
  list.AddPart(nullptr);
  // Some of the edits above have no result to check, so the unchanged dump is the evidence that
  // bad indexes and the null part were ignored.
  EXPECT_EQ(Dump(list), "(0,0)(10,0)(10,10) | (20,20)");
}

TEST(KyMultiPartList, PartEditsInsertDeleteAndCopy) {
  KyMultiPartList list = Sample();
  ASSERT_TRUE(list.InsertPart(2, {{7, 7}}));  // at the count: appended
  ASSERT_TRUE(list.InsertPart(0, {{1, 1}}));
  EXPECT_EQ(Dump(list), "(1,1) | (0,0)(10,0)(10,10) | (20,20) | (7,7)");
  // The insert at the front shifted everything by one, so index 2 is now (20,20), which was part 1
  // of the sample.
  ASSERT_TRUE(list.DeletePart(2));
  EXPECT_EQ(Dump(list), "(1,1) | (0,0)(10,0)(10,10) | (7,7)");

  KyMultiPartList copy(list);
  copy.MoveVertex(0, 0, 1, 1);
  EXPECT_EQ(Dump(list), "(1,1) | (0,0)(10,0)(10,10) | (7,7)");  // the copy owns its own lists
  EXPECT_EQ(Dump(copy), "(2,2) | (0,0)(10,0)(10,10) | (7,7)");
}

TEST(KyMultiPartList, VertexEditsWithinAndPastTheEnd) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to a plain function pointer.
    void (*edit)(KyMultiPartList&);
    std::string expected;
  };
  const Case cases[] = {
      {"move", [](KyMultiPartList& l) { l.MoveVertex(0, 1, 1, 2); }, "(0,0)(11,2)(10,10) | (20,20)"},
      {"move past the end", [](KyMultiPartList& l) { l.MoveVertex(0, 3, 1, 2); }, "(0,0)(10,0)(10,10) | (20,20)"},
      {"set",
       [](KyMultiPartList& l) {
         l.SetVertex(1, 0, {5, 6});
       },
       "(0,0)(10,0)(10,10) | (5,6)"},
      {"set past the end",
       [](KyMultiPartList& l) {
         // Part 1 has a single vertex, so index 1 is the first one past its end, and the call
         // leaves the part alone.
         l.SetVertex(1, 1, {5, 6});
       },
       "(0,0)(10,0)(10,10) | (20,20)"},
      {"delete", [](KyMultiPartList& l) { EXPECT_TRUE(l.DeleteVertex(0, 0)); }, "(10,0)(10,10) | (20,20)"},
      {"delete past the end", [](KyMultiPartList& l) { EXPECT_FALSE(l.DeleteVertex(0, 3)); },
       "(0,0)(10,0)(10,10) | (20,20)"},
      {"delete negative", [](KyMultiPartList& l) { EXPECT_FALSE(l.DeleteVertex(0, -1)); },
       "(0,0)(10,0)(10,10) | (20,20)"},
      {"insert after",
       [](KyMultiPartList& l) {
         l.InsertVertexAfter(0, 0, {5, 0});
       },
       "(0,0)(5,0)(10,0)(10,10) | (20,20)"},
      {"insert after the last",
       [](KyMultiPartList& l) {
         l.InsertVertexAfter(0, 2, {5, 0});
       },
       "(0,0)(10,0)(10,10)(5,0) | (20,20)"},
      {"insert past the end",
       [](KyMultiPartList& l) {
         // Unlike move, set and delete, which ignore an index past the end, inserting after one
         // appends: index 9 in a run of three gives the same result as index 2.
         l.InsertVertexAfter(0, 9, {5, 0});
       },
       "(0,0)(10,0)(10,10)(5,0) | (20,20)"},
      {"move all", [](KyMultiPartList& l) { l.Move(1, -1); }, "(1,-1)(11,-1)(11,9) | (21,19)"},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh sample, so no case depends on the one before it.
    KyMultiPartList list = Sample();
    c.edit(list);
    EXPECT_EQ(Dump(list), c.expected) << c.name;
  }
}

TEST(KyMultiPartList, BoxAndFirstVertex) {
  const KyMultiPartList list = Sample();
  // The minimum comes from the three-vertex part and the maximum from the single vertex (20,20),
  // so the box has to cover all parts.
  const KyFloatBox box = list.ComputeBox();
  EXPECT_EQ(box.xmin, 0);
  EXPECT_EQ(box.ymin, 0);
  EXPECT_EQ(box.xmax, 20);
  EXPECT_EQ(box.ymax, 20);
  KyPoint2D first{};
  EXPECT_TRUE(list.GetFirstVertex(&first));
  EXPECT_EQ(first.x, 0);
  EXPECT_TRUE(IsEmptyBox(KyMultiPartList(true).ComputeBox()));
  EXPECT_FALSE(KyMultiPartList(true).GetFirstVertex(&first));
  // A part without vertices has no first vertex to give, so a list holding just that part fails
  // like a list with no parts.
  EXPECT_FALSE(Make(true, {{}}).GetFirstVertex(&first));
}

// The edge tolerance is 4 pixels, 2 map units in the test view.
TEST(KyMultiPartList, EdgeSearchWithinFourPixelsOfASegment) {
  const KyViewTransform view = MakeGraphicTestView();
  // A triangle a (10,10), b (50,10), c (50,50); the closing side runs c -> a.
  const Part triangle = {{10, 10}, {50, 10}, {50, 50}};
  struct Case {
    const char* name;
    bool rings;
    double x, y;
    bool hit;
    double fx, fy;
  };
  // The foot of the perpendicular must fall on the segment itself: (8,10) is only 4 pixels from a,
  // yet it misses because its foot lies before a. The point (29,31) is about 1.41 units, or 2.8
  // pixels, from the line through c and a, with its foot at (30,30); it hits only when the list is
  // read as rings.
  const Case cases[] = {
      {"4 pixels below the middle of a-b", false, 30, 8, true, 30, 10},
      {"5 pixels below", false, 30, 7.5, false, 0, 0},
      {"on b-c", false, 51, 30, true, 50, 30},
      {"beyond a, on the line's extension", false, 8, 10, false, 0, 0},
      {"near the closing side, line run", false, 29, 31, false, 0, 0},
      {"near the closing side, ring", true, 29, 31, true, 30, 30},
      {"inside the ring, far from the sides", true, 40, 20, false, 0, 0},
  };
  for (const Case& c : cases) {
    const KyMultiPartList list = Make(c.rings, {triangle});
    KyPoint2D foot{-1, -1};
    ASSERT_EQ(list.HitTestEdge(view, &foot, c.x, c.y), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(foot.x, c.fx, 1e-9) << c.name;
      EXPECT_NEAR(foot.y, c.fy, 1e-9) << c.name;
    }
  }
}

TEST(KyMultiPartList, EdgeSearchSkipsZeroLengthSegmentsAndTakesTheFirstPart) {
  const KyViewTransform view = MakeGraphicTestView();
  // The first part is a segment of zero length, which gives no direction to project onto, although
  // the search point is only 1 pixel from it. The other two parts are both 0.5 units from
  // (10,10.5), so the order of the parts decides.
  const KyMultiPartList list = Make(false, {{{10, 10}, {10, 10}}, {{0, 10}, {20, 10}}, {{0, 11}, {20, 11}}});
  int part = -1, index = -1;
  KyPoint2D foot{};
  KyMultiPartList copy(list);
  ASSERT_TRUE(copy.InsertVertexOnEdge(view, &part, &index, &foot, 10, 10.5));
  EXPECT_EQ(part, 1);
  // The index names the start of the segment that was hit; the new vertex goes in right after it,
  // at index 1.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(foot.x, 10);
  EXPECT_EQ(foot.y, 10);
  EXPECT_EQ(Dump(copy), "(10,10)(10,10) | (0,10)(10,10)(20,10) | (0,11)(20,11)");
}

TEST(KyMultiPartList, InsertVertexOnEdgePlacesTheFootAfterTheSegmentStart) {
  const KyViewTransform view = MakeGraphicTestView();
  const Part square = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  struct Case {
    const char* name;
    bool rings;
    double x, y;
    bool inserted;
    int index;
    std::string after;
  };
  const Case cases[] = {
      {"second side", false, 31, 20, true, 1, "(10,10)(30,10)(30,20)(30,30)(10,30)"},
      {"closing side of a ring: appended", true, 9, 20, true, 3, "(10,10)(30,10)(30,30)(10,30)(10,20)"},
      {"closing side of a line run: nothing", false, 9, 20, false, 0, "(10,10)(30,10)(30,30)(10,30)"},
  };
  for (const Case& c : cases) {
    // The single vertex in front makes the square part 1, so a part index left at 0 would be
    // noticed.
    KyMultiPartList list = Make(c.rings, {{{0, 0}}, square});
    int part = -1, index = -1;
    KyPoint2D foot{};
    ASSERT_EQ(list.InsertVertexOnEdge(view, &part, &index, &foot, c.x, c.y), c.inserted) << c.name;
    // Checked for misses as well, since a failed search must leave the list as it was.
    EXPECT_EQ(Dump(list), "(0,0) | " + c.after) << c.name;
    if (c.inserted) {
      EXPECT_EQ(part, 1) << c.name;
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
}

TEST(KyMultiPartList, VertexTestInPartAndVertexOrder) {
  const KyViewTransform view = MakeGraphicTestView();
  const KyMultiPartList list = Make(false, {{{10, 10}, {40, 40}}, {{70, 70}, {40, 40.5}}});
  int part = -1, index = -1;
  KyPoint2D at{};
  // The search point equals vertex 1 of part 1 exactly, but vertex 1 of part 0, one pixel away,
  // comes first. The first vertex in range wins, not the nearest.
  ASSERT_TRUE(list.HitTestVertex(view, &part, &index, &at, 40, 40.5));
  EXPECT_EQ(part, 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(at.y, 40);
  // An offset of 1.5 units is 3 pixels on each axis, about 4.2 along the diagonal, so the range is
  // a square and not a circle. The position output may be null.
  ASSERT_TRUE(list.HitTestVertex(view, &part, &index, nullptr, 71.5, 68.5));  // 3 pixels on both axes
  EXPECT_EQ(part, 1);
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list.HitTestVertex(view, &part, &index, nullptr, 72, 70));  // 4 pixels
}

TEST(KyMultiPartList, PolylineBandAndPolygonInsideInScreenPixels) {
  const KyViewTransform view = MakeGraphicTestView();
  KyClipper& scratch = GraphicTestScratch();
  // An outer ring with a hole ring; the same parts read as line runs.
  const std::vector<Part> parts = {{{10, 10}, {60, 10}, {60, 60}, {10, 60}}, {{30, 30}, {40, 30}, {40, 40}, {30, 40}}};
  const KyMultiPartList list = Make(true, parts);
  struct Case {
    const char* name;
    double x, y;
    bool nearLine, inside;
  };
  // The band here is narrower than in the edge search: 4 pixels is a hit there and a miss here.
  // The point in the hole is 10 pixels from the hole's sides, so it is inside without being near a
  // line.
  const Case cases[] = {
      {"on the first run", 35, 10, true, true},
      {"2 pixels off the run", 35, 11, true, true},
      {"4 pixels off the run", 35, 12, false, true},
      {"4 pixels beyond the run's start", 8, 10, false, false},
      // Each part is tested alone, so the hole counts as inside.
      {"in the hole", 35, 35, false, true},
      {"outside", 70, 35, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.HitTestPolyline(view, scratch, c.x, c.y), c.nearLine) << c.name;
    EXPECT_EQ(list.HitTestPolygon(view, scratch, c.x, c.y), c.inside) << c.name;
  }
}

TEST(KyMultiPartList, RepeatedPixelsAreDroppedAndOversizedPartsSkipped) {
  const KyViewTransform view = MakeGraphicTestView();
  KyClipper& scratch = GraphicTestScratch();
  // Vertices closer than a pixel collapse; the run still has its two ends.
  const KyMultiPartList dense = Make(false, {{{10, 10}, {10.1, 10}, {10.2, 10}, {30, 10}}});
  // The first three vertices span 0.2 units, or 0.4 pixels. The click is halfway along what
  // remains, so losing either end would make it miss.
  EXPECT_TRUE(dense.HitTestPolyline(view, scratch, 20, 10));

  // A part with more vertices than the scratch buffer holds is passed over
  // instead of being written past the buffer's end.
  Part huge(static_cast<std::size_t>(KyClipper::kBufferPoints) + 1, KyPoint2D{20, 20});
  // These two vertices and the repeated (20,20) form a triangle that both clicks below would hit
  // if the part were merely cut to the buffer's size. The misses show that the whole part is left
  // out.
  huge[0] = {10, 10};
  huge[1] = {30, 10};
  KyMultiPartList big(true);
  big.AddPart(new Part(std::move(huge)));
  EXPECT_FALSE(big.HitTestPolyline(view, scratch, 20, 10));
  EXPECT_FALSE(big.HitTestPolygon(view, scratch, 20, 12));
  // A normal part after the oversized one is still found, so skipping a part does not end the
  // search.
  big.AddPart(new Part{{10, 10}, {30, 10}});
  EXPECT_TRUE(big.HitTestPolyline(view, scratch, 20, 10));
}

}  // namespace
