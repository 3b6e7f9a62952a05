/*
 * Exercises a shape record's part and vertex access, editing, hit testing and label placement on
 * shapes built in memory, so no shapefile is opened. Each test describes its geometry as lists of
 * points, which MakeShape flattens into shapelib's coordinate and part-start arrays and MakeRow
 * wraps in a record of the matching content kind. Edits are checked by reading the parts back and
 * comparing them as text. Hit tests share one view, with one pixel per map unit, so pixel
 * tolerances can be read directly as map distances.
 */
#include <gtest/gtest.h>

#include "core/data/shape/KyShpShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/view/KyViewTransform.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// A shape as editing makes it.
SHPObject* MakeShape(int type, const Feature& f) {
  std::vector<double> x, y;
  std::vector<int> starts;
  for (const auto& part : f) {
    // The start is taken before the part's points are appended, so it is the index of its first
    // vertex: rings of 5 and 4 vertices give starts 0 and 5.
    starts.push_back(static_cast<int>(x.size()));
    for (const Pt& p : part) {
      x.push_back(p.x);
      y.push_back(p.y);
    }
  }
  // SHPCreateObject copies the arrays, so the local vectors may end with this function. The null Z
  // and M arrays leave those values at zero. Rings are taken as given: an open one stays open.
  return SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr, static_cast<int>(x.size()),
                         x.data(), y.data(), nullptr, nullptr);
}

std::int32_t KindOf(int type) {
  switch (type) {
    case SHPT_POINT:
      return kKyContentPoint;
    case SHPT_ARC:
      return kKyContentPolyline;
    case SHPT_POLYGON:
      return kKyContentPolygon;
    // Multipoints arrive here, and so would a type not listed above.
    default:
      return kKyContentMultiPoint;
  }
}

KyShpShapeRow MakeRow(int type, const Feature& f) { return KyShpShapeRow(1, MakeShape(type, f), KindOf(type)); }

// Coordinates are cut to integers, so a comparison of these texts is exact just for whole numbers.
// A record without parts gives an empty string.
std::string Describe(const Feature& f) {
  std::string s;
  for (const auto& part : f) {
    s += "[";
    for (const Pt& p : part)
      s += "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    s += "]";
  }
  return s;
}

// One pixel per map unit: map (x, y) is pixel (x, 100 - y).
KyViewTransform UnitView() {
  KyViewTransform view(0, 0, 100, 100, 0, 0, 100, 100);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(100, 100);
  return view;
}

KyClipper& Scratch() {
  // One clipper serves all the hit tests, so a result must not depend on what an earlier call left
  // in it.
  static KyClipper clipper;
  return clipper;
}

}  // namespace

TEST(KyShpShapeRow, PartsAndVerticesOfEveryKind) {
  KyShpShapeRow multi = MakeRow(SHPT_MULTIPOINT, {{{1, 1}, {2, 2}, {3, 3}}});
  EXPECT_EQ(multi.GetPartCount(), 1);
  EXPECT_EQ(multi.GetVertexCountFromPart(0), 3);
  KyPoint2D v{};
  multi.GetVertexFromPart(0, 2, &v);
  EXPECT_EQ(v.x, 3);

  KyShpShapeRow poly = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 10), {{1, 1}, {2, 1}, {1, 2}, {1, 1}}});
  EXPECT_EQ(poly.GetPartCount(), 2);
  EXPECT_EQ(poly.GetVertexCount(), 9);
  EXPECT_EQ(poly.GetVertexCountFromPart(0), 5);
  EXPECT_EQ(poly.GetVertexCountFromPart(1), 4);
  // Vertex numbers count from the start of the part: vertex 1 of part 1 is vertex 5 + 1 = 6 of the
  // whole record.
  poly.GetVertexFromPart(1, 1, &v);
  EXPECT_EQ(v.x, 2);
  EXPECT_EQ(v.y, 1);

  // Numbers outside the record read nothing.
  const KyPoint2D untouched{-99, -99};
  // Two of these would land on a real vertex of the neighbouring part if only the whole record
  // were checked: vertex 5 of part 0 is the first of part 1, and vertex -1 of part 1 is the last
  // of part 0.
  for (auto [part, i] : {std::pair{2, 0}, {-1, 0}, {0, 5}, {1, -1}, {1, 4}}) {
    v = untouched;
    poly.GetVertexFromPart(part, i, &v);
    EXPECT_EQ(v.x, untouched.x) << part << "," << i;
  }
  v = untouched;
  poly.GetVertex(9, &v);
  EXPECT_EQ(v.x, untouched.x);
  EXPECT_EQ(poly.GetVertexCountFromPart(2), 0);

  KyShpShapeRow line = MakeRow(SHPT_ARC, {{{0, 0}, {1, 1}}});
  EXPECT_EQ(line.GetVertexCountFromPart(0), 2);  // a single part holds every vertex
}

TEST(KyShpShapeRow, AnEditedRecordKeepsItsGeometryUntilTheMarkIsCleared) {
  KyShpShapeRow row = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 10)});
  EXPECT_TRUE(row.IsEdited());
  EXPECT_FALSE(row.IsDeleted());
  EXPECT_EQ(row.GetExtent()->xmax, 10);
  // Unloading an edited record must leave its geometry alone, since the edit exists nowhere else.
  row.Unload();
  EXPECT_TRUE(row.IsLoaded());
  EXPECT_TRUE(row.Load());
  row.SetEdited(false);  // clears the mark and unloads
  EXPECT_FALSE(row.IsLoaded());
  EXPECT_FALSE(row.Load());  // made by editing: no file to read again
}

TEST(KyShpShapeRow, EditingPartsAndVerticesKeepsEveryArrayInStep) {
  KyShpShapeRow row = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 10)});
  // The extent is refreshed before each comparison, so the extent checks further down see the
  // state after the latest step.
  auto check = [&](const std::string& step, const std::string& expected) {
    row.UpdateExtent();  // reads X, Y, Z and M of every vertex
    EXPECT_EQ(Describe(GeometryOf(row)), expected) << step;
  };
  // An open ring is closed when it becomes a polygon part.
  row.AddPart({{20, 20}, {30, 20}, {20, 30}});
  check("add", "[(0,0)(0,10)(10,10)(10,0)(0,0)][(20,20)(30,20)(20,30)(20,20)]");
  row.InsertPart(1, {{5, 5}, {6, 5}, {5, 6}, {5, 5}});
  check("insert", "[(0,0)(0,10)(10,10)(10,0)(0,0)][(5,5)(6,5)(5,6)(5,5)][(20,20)(30,20)(20,30)(20,20)]");
  EXPECT_FALSE(row.IsHolePart(1));
  // Later parts move down by one, so the part at 20,20 is number 1 from here on.
  row.DeletePart(0);
  check("delete part", "[(5,5)(6,5)(5,6)(5,5)][(20,20)(30,20)(20,30)(20,20)]");
  row.SetVertexFromPart(1, 1, {40, 20});
  // Moves just the one vertex. The closing vertex stays at (5,5), so the ring is open from here
  // on: closing happens when a part is added, not when a vertex changes.
  row.MoveVertexFromPart(0, 0, 1, 1);
  check("set and move", "[(6,6)(6,5)(5,6)(5,5)][(20,20)(40,20)(20,30)(20,20)]");
  EXPECT_TRUE(row.DeleteVertexFromPart(0, 1));
  check("delete vertex", "[(6,6)(5,6)(5,5)][(20,20)(40,20)(20,30)(20,20)]");
  // The new vertex goes after the numbered one: inserting at 0 puts (7,7) at index 1.
  row.InsertVertexFromPart(0, 0, {7, 7});
  check("insert vertex", "[(6,6)(7,7)(5,6)(5,5)][(20,20)(40,20)(20,30)(20,20)]");
  EXPECT_EQ(row.GetExtent()->xmax, 40);
  EXPECT_EQ(row.GetExtent()->ymin, 5);

  // Numbers outside the record change nothing.
  EXPECT_FALSE(row.DeleteVertexFromPart(0, 4));
  EXPECT_FALSE(row.DeleteVertexFromPart(2, 0));
  row.InsertVertexFromPart(0, 4, {9, 9});
  row.SetVertexFromPart(1, -1, {9, 9});
  // With two parts, 3 lies beyond even the position after the last one.
  row.InsertPart(3, {{1, 1}});
  row.DeletePart(2);
  check("ignored", "[(6,6)(7,7)(5,6)(5,5)][(20,20)(40,20)(20,30)(20,20)]");

  row.Move(10, -5);
  check("move", "[(16,1)(17,2)(15,1)(15,0)][(30,15)(50,15)(30,25)(30,15)]");
  row.DeleteAllParts();
  check("delete all", "");
  EXPECT_EQ(row.GetVertexCount(), 0);
  EXPECT_TRUE(IsEmptyBox(*row.GetExtent()));
  // This ring is already closed, so no further closing vertex is added.
  row.AddPart({{1, 1}, {2, 1}, {1, 2}, {1, 1}});
  check("add to empty", "[(1,1)(2,1)(1,2)(1,1)]");
}

TEST(KyShpShapeRow, PolylinePartsAreNotClosed) {
  KyShpShapeRow row = MakeRow(SHPT_ARC, {{{0, 0}, {5, 5}}});
  row.AddPart({{1, 1}, {2, 1}, {2, 2}});
  EXPECT_EQ(Describe(GeometryOf(row)), "[(0,0)(5,5)][(1,1)(2,1)(2,2)]");
}

TEST(KyShpShapeRow, HitTestsInScreenPixels) {
  const KyViewTransform view = UnitView();
  KyShpShapeRow point = MakeRow(SHPT_POINT, {{{50, 50}}});
  struct Case {
    double dx, dy;
    bool hit;
  } pointCases[] = {{0, 0, true}, {6, 6, true}, {-6, -6, true}, {7, 0, false}, {0, -7, false}, {6, 7, false}};
  // The tolerance is a square of 6 pixels each way, not a circle: (6,6) hits although it is about
  // 8.5 pixels away, while 7 on either axis misses.
  for (const Case& c : pointCases)
    EXPECT_EQ(point.HitTest(50 + c.dx, 50 + c.dy, view, Scratch()), c.hit) << c.dx << "," << c.dy;

  KyShpShapeRow multi = MakeRow(SHPT_MULTIPOINT, {{{10, 10}, {80, 80}}});
  EXPECT_TRUE(multi.HitTest(84, 76, view, Scratch()));
  // Inside the box around both points but near neither, so the box alone must not decide.
  EXPECT_FALSE(multi.HitTest(45, 45, view, Scratch()));

  // A horizontal line: its box has no height, yet the band of 3 pixels holds
  // (3 pixels down the screen is 3 map units south here).
  KyShpShapeRow line = MakeRow(SHPT_ARC, {{{10, 50}, {90, 50}}});
  EXPECT_TRUE(line.HitTest(50, 47, view, Scratch()));
  EXPECT_FALSE(line.HitTest(50, 46, view, Scratch()));
  KyShpShapeRow slanted = MakeRow(SHPT_ARC, {{{10, 10}, {90, 30}}, {{10, 80}, {90, 80}}});
  EXPECT_TRUE(slanted.HitTest(50, 78, view, Scratch()));
  // The first part passes exactly through (50,20), halfway between its ends.
  EXPECT_TRUE(slanted.HitTest(50, 20, view, Scratch()));
  EXPECT_FALSE(slanted.HitTest(50, 40, view, Scratch()));

  // A point inside the hole hits: each part is tested by itself.
  KyShpShapeRow poly = MakeRow(SHPT_POLYGON, {SquareCw(10, 10, 60), SquareCcw(30, 30, 20)});
  EXPECT_TRUE(poly.HitTest(20, 20, view, Scratch()));
  EXPECT_TRUE(poly.HitTest(40, 40, view, Scratch()));
  EXPECT_FALSE(poly.HitTest(75, 40, view, Scratch()));
}

// Lines that collapse to one pixel at this scale (a road 0.4 units long, a
// line of three vertices 0.3 units apart) are picked like a point there.
TEST(KyShpShapeRow, ALineOfOnePixelIsPickedLikeAPoint) {
  const KyViewTransform view = UnitView();
  KyShpShapeRow tiny = MakeRow(SHPT_ARC, {{{50.1, 50.1}, {50.3, 50.4}}});
  KyShpShapeRow folded = MakeRow(SHPT_ARC, {{{20.1, 70.1}, {20.2, 70.3}, {20.4, 70.2}}});
  // The tolerance here is the 6 pixels of a point, not the 3 of a line: (56, 44.5) hits, and 57
  // misses.
  const struct {
    KyShpShapeRow* row;
    double x, y;
    bool hit;
  } cases[] = {
      {&tiny, 50, 50, true},     {&tiny, 56, 44.5, true},      {&tiny, 45, 55, true},  {&tiny, 57, 50, false},
      {&tiny, 50, 42.5, false},  {&folded, 20, 70, true},    {&folded, 26, 76, true}, {&folded, 27, 70, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.row->HitTest(c.x, c.y, view, Scratch()), c.hit) << c.x << "," << c.y;
}

TEST(KyShpShapeRow, VertexAndEdgeHitTests) {
  const KyViewTransform view = UnitView();
  KyPoint2D out{};
  KyShpShapeRow poly = MakeRow(SHPT_POLYGON, {{{10, 10}, {10, 50}, {50, 50}, {50, 10}}});  // open ring
  // The vertex tolerance is 3 pixels on each axis, and the result is the vertex itself, not the
  // place that was probed.
  EXPECT_TRUE(poly.HitTestVertex(53, 47, view, &out));
  EXPECT_EQ(out.x, 50);
  EXPECT_EQ(out.y, 50);
  EXPECT_FALSE(poly.HitTestVertex(54, 50, view, &out));

  // The probe is 3 units right of the edge x = 10, and the result is its nearest place on that
  // edge, (10, 30).
  EXPECT_TRUE(poly.HitTestEdge(13, 30, view, &out));
  EXPECT_EQ(out.x, 10);
  EXPECT_EQ(out.y, 30);
  EXPECT_FALSE(poly.HitTestEdge(15, 30, view, &out));
  // The closing edge from (50, 10) back to (10, 10).
  EXPECT_TRUE(poly.HitTestEdge(30, 7, view, &out));
  EXPECT_EQ(out.x, 30);
  EXPECT_EQ(out.y, 10);

  KyShpShapeRow line = MakeRow(SHPT_ARC, {{{10, 10}, {10, 50}, {50, 50}, {50, 10}}});
  EXPECT_TRUE(line.HitTestEdge(30, 52, view, &out));
  // The same vertices as a polyline have no closing edge, so the place that hit the polygon misses
  // here.
  EXPECT_FALSE(line.HitTestEdge(30, 7, view, &out));

  KyShpShapeRow point = MakeRow(SHPT_POINT, {{{50, 50}}});
  // A point has no edges, so even its exact position misses.
  EXPECT_FALSE(point.HitTestEdge(50, 50, view, &out));
  EXPECT_TRUE(point.HitTestVertex(52, 52, view, &out));
}

TEST(KyShpShapeRow, LabelPoints) {
  KyPoint2D out{};
  // A U: the right arm (x 6..10) is wider than the left (x 0..2).
  KyShpShapeRow u =
      MakeRow(SHPT_POLYGON, {{{0, 0}, {0, 10}, {2, 10}, {2, 4}, {6, 4}, {6, 10}, {10, 10}, {10, 0}, {0, 0}}});
  // The scan line runs at half the height, y = 5, and crosses the U at x = 0, 2, 6 and 10. The
  // widest inside run is 6 to 10, whose middle is 8.
  ASSERT_TRUE(u.GetScanLineLabelPoint(&out));
  EXPECT_EQ(out.x, 8);
  EXPECT_EQ(out.y, 5);
  // The mid line runs through two vertices, each shared by two segments.
  KyShpShapeRow diamond = MakeRow(SHPT_POLYGON, {{{0, 5}, {5, 10}, {10, 5}, {5, 0}, {0, 5}}});
  ASSERT_TRUE(diamond.GetScanLineLabelPoint(&out));
  EXPECT_EQ(out.x, 5);
  // A vertex touching the mid line from one side gives an odd count.
  KyShpShapeRow w = MakeRow(SHPT_POLYGON, {{{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}, {0, 0}}});
  // Marker values show that a failed call leaves the output as it was.
  out = {-1, -1};
  EXPECT_FALSE(w.GetScanLineLabelPoint(&out));
  EXPECT_EQ(out.x, -1);
  // No crossing at all: no label point rather than half of one.
  KyShpShapeRow empty = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 10)});
  empty.DeleteAllParts();
  EXPECT_FALSE(empty.GetScanLineLabelPoint(&out));
  EXPECT_EQ(out.y, -1);

  KyShpShapeRow holed = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 10), SquareCcw(6, 6, 2)});
  EXPECT_EQ(holed.GetPartArea(0), -100);  // clockwise
  EXPECT_EQ(holed.GetPartArea(1), 4);
  // Part centroids are weighted by signed area, so a hole with the opposite winding subtracts
  // itself: (-500 + 28) / -96 is about 4.92, pushed away from the hole at 7.
  holed.GetPolygonCentroid(&out);
  EXPECT_DOUBLE_EQ(out.x, (-100 * 5.0 + 4 * 7.0) / -96);
  EXPECT_DOUBLE_EQ(out.y, out.x);
  holed.GetLabelPoint(&out);
  EXPECT_DOUBLE_EQ(out.x, (-100 * 5.0 + 4 * 7.0) / -96);

  // A part without area adds nothing to the centroid.
  KyShpShapeRow flat = MakeRow(SHPT_POLYGON, {SquareCw(0, 0, 2), {{5, 5}, {6, 6}, {7, 7}, {5, 5}}});
  flat.GetPolygonCentroid(&out);
  EXPECT_DOUBLE_EQ(out.x, 1);
  EXPECT_DOUBLE_EQ(out.y, 1);
  out = {-1, -1};
  KyShpShapeRow line0 = MakeRow(SHPT_POLYGON, {{{5, 5}, {6, 6}, {7, 7}, {5, 5}}});
  // The total area is zero, so there is nothing to divide by and the output stays untouched.
  line0.GetPolygonCentroid(&out);
  EXPECT_EQ(out.x, -1);

  KyShpShapeRow five = MakeRow(SHPT_ARC, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}});
  // A line is labelled at vertex count / 2: index 2 for five vertices, and also for four, where it
  // is the later of the two middle ones.
  five.GetLabelPoint(&out);
  EXPECT_EQ(out.x, 2);
  KyShpShapeRow four = MakeRow(SHPT_ARC, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}});
  four.GetLabelPoint(&out);
  EXPECT_EQ(out.x, 2);
  KyShpShapeRow multi = MakeRow(SHPT_MULTIPOINT, {{{3, 4}, {5, 6}}});
  // A multipoint is labelled at its first point.
  multi.GetLabelPoint(&out);
  EXPECT_EQ(out.x, 3);
  EXPECT_TRUE(multi.GetAnchorPoint(&out));
  EXPECT_EQ(out.y, 4);
}
