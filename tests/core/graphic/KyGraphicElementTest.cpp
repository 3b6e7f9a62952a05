// The six element kinds through their common interface. The symbol side of
// elements (default symbols, copies in Clone) is tested with the engine,
// which makes the symbols; here no style is installed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "tests/core/graphic/GraphicTestView.h"

namespace {

using Part = KyMultiPartList::Part;
using Maker = std::function<std::unique_ptr<KyGraphicElement>()>;

// Each call builds a new element, so a test may change its copy freely. UpdateExtent comes last
// because the extent does not follow changes by itself.
std::unique_ptr<KyGraphicElement> Points() {
  auto e = std::make_unique<KyPointGraphicElement>(1);
  e->AddPoint({50, 50});
  e->AddPoint({70, 20});
  e->UpdateExtent();
  return e;
}
std::unique_ptr<KyGraphicElement> Polyline() {  // horizontal: a box without height
  auto e = std::make_unique<KyPolylineGraphicElement>(1);
  // The part is allocated here and not deleted here: the element takes it over.
  e->AddPart(new Part{{20, 50}, {80, 50}});
  e->UpdateExtent();
  return e;
}
std::unique_ptr<KyGraphicElement> Polygon() {
  auto e = std::make_unique<KyPolygonGraphicElement>(1);
  // The first corner is not repeated; the side from (20, 60) back to (20, 20) is implied, and the
  // edge test below picks exactly that side.
  e->AddPart(new Part{{20, 20}, {60, 20}, {60, 60}, {20, 60}});
  e->UpdateExtent();
  return e;
}
std::unique_ptr<KyGraphicElement> Circle() {
  auto e = std::make_unique<KyCircleGraphicElement>(1);
  e->SetCenter({50, 50});
  // For a circle this is the radius, giving a box of 40..60, whereas the ellipse's width of 20 is
  // a full axis and gives the same 40..60.
  e->SetWidth(10);
  e->UpdateExtent();
  return e;
}
std::unique_ptr<KyGraphicElement> Ellipse() {
  auto e = std::make_unique<KyEllipseGraphicElement>(1);
  e->SetCenter({50, 50});
  e->SetWidth(20);
  e->SetHeight(10);
  e->UpdateExtent();
  return e;
}
std::unique_ptr<KyGraphicElement> Rectangle() {
  auto e = std::make_unique<KyRectangleGraphicElement>(1, KyPoint2D{20, 20}, KyPoint2D{40, 30});
  e->UpdateExtent();
  return e;
}
// Corners given maximum first, as a handle dragged across the other corner leaves them.
std::unique_ptr<KyGraphicElement> CrossedRectangle() {
  auto e = std::make_unique<KyRectangleGraphicElement>(1, KyPoint2D{40, 30}, KyPoint2D{20, 20});
  e->UpdateExtent();
  return e;
}

struct Kind {
  const char* name;
  Maker make;
};
// One entry for each type code, in the order of the codes. The crossed rectangle is left out, as
// it is a second shape of the same kind.
const Kind kKinds[] = {{"point", Points},  {"polyline", Polyline}, {"polygon", Polygon},
                       {"circle", Circle}, {"ellipse", Ellipse},   {"rectangle", Rectangle}};

// Exact comparison works because the expected sides are whole numbers, which float holds exactly.
// The label is needed since a failure is reported at these lines and not at the caller's.
void ExpectBox(const KyFloatBox& box, float x0, float y0, float x1, float y1, const std::string& what) {
  EXPECT_EQ(box.xmin, x0) << what;
  EXPECT_EQ(box.ymin, y0) << what;
  EXPECT_EQ(box.xmax, x1) << what;
  EXPECT_EQ(box.ymax, y1) << what;
}

TEST(KyGraphicElement, NewElementsHaveTheirTypeAndNothingElse) {
  struct Case {
    std::unique_ptr<KyGraphicElement> e;
    std::int32_t type;
  };
  // The types are written as plain numbers instead of the enum's names, so renumbering the enum
  // makes this test fail.
  Case cases[] = {
      {std::make_unique<KyPointGraphicElement>(7), 0},   {std::make_unique<KyPolylineGraphicElement>(7), 1},
      {std::make_unique<KyPolygonGraphicElement>(7), 2}, {std::make_unique<KyCircleGraphicElement>(7), 3},
      {std::make_unique<KyEllipseGraphicElement>(7), 4}, {std::make_unique<KyRectangleGraphicElement>(7), 5}};
  for (Case& c : cases) {
    KyGraphicElement& e = *c.e;
    EXPECT_EQ(e.GetType(), c.type);
    EXPECT_EQ(e.GetId(), 7u);
    EXPECT_EQ(e.GetCaption(), "");
    EXPECT_FALSE(e.GetShowCaption());
    EXPECT_FALSE(e.IsEdited());
    EXPECT_FALSE(e.IsDeleted());
    EXPECT_TRUE(IsEmptyBox(*e.GetExtent()));
    // Loading has to succeed even with no geometry at all, and IsLoaded is asked only afterwards.
    EXPECT_TRUE(e.Load());
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_EQ(e.GetSymbolSet(), nullptr);  // no engine style in this suite
    EXPECT_EQ(e.GetCaptionSymbol(), nullptr);
    EXPECT_TRUE(e.SetEdited(true));
    EXPECT_TRUE(e.IsEdited());
  }
}

// In map units: a pixel is half a unit; points are picked within 6 pixels
// (3 units), the band around a polyline is 3 pixels.
TEST(KyGraphicElement, HitTestInsideOnTheEdgeAndJustOutside) {
  const KyViewTransform view = MakeGraphicTestView();
  KyClipper& scratch = GraphicTestScratch();
  struct Case {
    const char* name;
    Maker make;
    double x, y;
    bool hit;
  };
  // A pick 3 units off in both x and y is 6 pixels off on each axis and still hits a point, since
  // the tolerance is a square. (57.1, 57.1) is about 10.04 from the circle's centre, just beyond
  // the radius though inside its box. Circles, ellipses and rectangles include their border but
  // have no pixel tolerance: 0.01 units beyond the rectangle is already a miss.
  const Case cases[] = {
      {"point: on it", Points, 50, 50, true},
      {"point: 6 pixels off", Points, 53, 47, true},
      {"point: 7 pixels off", Points, 53.5, 50, false},
      {"point: the second point", Points, 71, 21, true},
      {"polyline: on it", Polyline, 50, 50, true},
      {"polyline: 2 pixels beside it", Polyline, 50, 51, true},
      {"polyline: 2 pixels beside its end", Polyline, 79, 49, true},
      {"polyline: 5 pixels beside it", Polyline, 50, 52.5, false},
      {"polyline: 5 pixels beyond its end", Polyline, 82.5, 50, false},
      {"polygon: inside", Polygon, 40, 40, true},
      {"polygon: just inside a side", Polygon, 59, 40, true},
      {"polygon: just outside", Polygon, 60.5, 40, false},
      {"circle: inside", Circle, 55, 55, true},
      {"circle: on the rim", Circle, 60, 50, true},
      {"circle: outside, within the box", Circle, 57.1, 57.1, false},
      {"ellipse: right end", Ellipse, 60, 50, true},
      {"ellipse: top", Ellipse, 50, 55, true},
      {"ellipse: above the top", Ellipse, 50, 55.1, false},
      {"rectangle: inside", Rectangle, 30, 25, true},
      {"rectangle: on a corner", Rectangle, 20, 20, true},
      {"rectangle: just outside", Rectangle, 40.01, 25, false},
      {"crossed rectangle: inside", CrossedRectangle, 30, 25, true},
      {"crossed rectangle: on a corner", CrossedRectangle, 40, 30, true},
      {"crossed rectangle: just outside", CrossedRectangle, 30, 30.01, false},
  };
  // The element made here lives until the end of the full expression, long enough for the call,
  // and each row starts with a new one.
  for (const Case& c : cases) EXPECT_EQ(c.make()->HitTest(c.x, c.y, view, scratch), c.hit) << c.name;
}

// The height is not set, so the shape is a bare line. Both picks lie on it, at the centre and
// halfway to the right end at x 60. The ellipse equation divides by the half height, which is zero
// here, so the answer has to be a plain miss.
TEST(KyGraphicElement, FlatEllipseHasNoInside) {
  KyClipper& scratch = GraphicTestScratch();
  const KyViewTransform view = MakeGraphicTestView();
  KyEllipseGraphicElement e(1);
  e.SetCenter({50, 50});
  e.SetWidth(20);
  for (double x : {50.0, 55.0}) EXPECT_FALSE(e.HitTest(x, 50, view, scratch)) << x;
}

TEST(KyGraphicElement, VertexAndHandlePickingPerKind) {
  const KyViewTransform view = MakeGraphicTestView();
  struct Case {
    const char* name;
    Maker make;
    double x, y;
    bool hit;
    double vx, vy;
  };
  // Vertices are picked within 3 pixels, also for point elements: (52, 50) is 4 pixels from the
  // point and finds no vertex, although HitTest, with its 6 pixels, would hit the element there.
  // Map y grows upwards, so the rectangle's top-left handle is at (20, 30).
  const Case cases[] = {
      {"point", Points, 71, 19, true, 70, 20},
      {"point: 4 pixels off", Points, 52, 50, false, 0, 0},
      {"polyline end", Polyline, 81, 50.5, true, 80, 50},
      {"polyline middle is no vertex", Polyline, 50, 50, false, 0, 0},
      {"polygon corner", Polygon, 60, 60, true, 60, 60},
      {"circle top handle", Circle, 50, 61, true, 50, 60},
      {"circle left handle", Circle, 40, 50, true, 40, 50},
      {"circle centre is no handle", Circle, 50, 50, false, 0, 0},
      {"ellipse bottom handle", Ellipse, 50, 45, true, 50, 45},
      {"ellipse right handle", Ellipse, 61, 50, true, 60, 50},
      {"rectangle top-left", Rectangle, 20, 30, true, 20, 30},
      {"rectangle top-right", Rectangle, 40, 30, true, 40, 30},
      {"rectangle bottom-right", Rectangle, 40, 20, true, 40, 20},
      {"rectangle bottom-left", Rectangle, 20, 20, true, 20, 20},
      {"rectangle bottom middle", Rectangle, 30, 20, true, 30, 20},
      {"rectangle centre is no handle", Rectangle, 30, 25, false, 0, 0},
  };
  for (const Case& c : cases) {
    KyPoint2D at{-1, -1};
    ASSERT_EQ(c.make()->HitTestVertex(c.x, c.y, view, &at), c.hit) << c.name;
    if (!c.hit) continue;
    // The result is the stored vertex or handle, not the picked position, so a pick at (81, 50.5)
    // reports (80, 50).
    EXPECT_EQ(at.x, c.vx) << c.name;
    EXPECT_EQ(at.y, c.vy) << c.name;
  }
}

TEST(KyGraphicElement, OnlyPolylinesAndPolygonsHaveEdges) {
  const KyViewTransform view = MakeGraphicTestView();
  KyPoint2D foot{};
  // The foot is the nearest point on the edge: from (50, 51) straight down to (50, 50). Both
  // successful picks here are 1 unit off, within the edge tolerance of 2.
  EXPECT_TRUE(Polyline()->HitTestEdge(50, 51, view, &foot));
  EXPECT_EQ(foot.x, 50);
  EXPECT_EQ(foot.y, 50);
  EXPECT_TRUE(Polygon()->HitTestEdge(19, 40, view, &foot));  // the closing side of the ring
  EXPECT_EQ(foot.x, 20);
  EXPECT_EQ(foot.y, 40);
  // On the rim or a side, but these kinds report no edges.
  EXPECT_FALSE(Points()->HitTestEdge(50, 50, view, &foot));
  EXPECT_FALSE(Circle()->HitTestEdge(60, 50, view, &foot));
  EXPECT_FALSE(Ellipse()->HitTestEdge(60, 50, view, &foot));
  EXPECT_FALSE(Rectangle()->HitTestEdge(30, 20, view, &foot));
}

TEST(KyGraphicElement, PolylineEdgeInsertLeavesTheUndrawnClosingSegmentAlone) {
  const KyViewTransform view = MakeGraphicTestView();
  KyPolylineGraphicElement e(1);
  e.AddPart(new Part{{10, 10}, {50, 10}, {50, 50}});
  int part = -1, index = -1;
  // The line from (50, 50) back to (10, 10) would pass (30, 30), about 1.4 units from the pick and
  // so within the edge tolerance. The two real segments are 21 units away, which leaves the
  // closing line as the only one that could wrongly take the vertex.
  EXPECT_FALSE(e.InsertVertexOnEdge(view, &part, &index, nullptr, 29, 31));  // beside c -> a
  EXPECT_EQ(e.GetPart(0)->size(), 3u);
}

TEST(KyGraphicElement, ExtentPerKindAndAfterMoveAndResize) {
  struct Case {
    const char* name;
    Maker make;
    // Null means that the extent is checked just as the maker left it.
    std::function<void(KyGraphicElement&)> change;
    KyFloatBox box;
  };
  const auto moveBy = [](KyGraphicElement& e) { e.Move(5, -5); };
  // The bottom handle raised by 15 takes the circle's radius from 10 to -5, and the box must still
  // be 45..55, in the right order. The ellipse's height goes from 10 to 10 - 2 * 15 = -20, a half
  // axis of 10, hence 40..60. Each cast must match the maker on its row, because static_cast does
  // not check the type.
  const Case cases[] = {
      {"point", Points, nullptr, {50, 20, 70, 50}},
      {"polyline", Polyline, nullptr, {20, 50, 80, 50}},
      {"polygon", Polygon, nullptr, {20, 20, 60, 60}},
      {"circle", Circle, nullptr, {40, 40, 60, 60}},
      {"ellipse", Ellipse, nullptr, {40, 45, 60, 55}},
      {"rectangle", Rectangle, nullptr, {20, 20, 40, 30}},
      {"crossed rectangle: box between the corners", CrossedRectangle, nullptr, {20, 20, 40, 30}},
      {"point moved", Points, moveBy, {55, 15, 75, 45}},
      {"polyline moved", Polyline, moveBy, {25, 45, 85, 45}},
      {"polygon moved", Polygon, moveBy, {25, 15, 65, 55}},
      {"circle moved", Circle, moveBy, {45, 35, 65, 55}},
      {"ellipse moved", Ellipse, moveBy, {45, 40, 65, 50}},
      {"rectangle moved", Rectangle, moveBy, {25, 15, 45, 25}},
      {"circle: bottom handle up by 5",
       Circle,
       [](KyGraphicElement& e) { static_cast<KyCircleGraphicElement&>(e).ResizeCircle(2, 0, 5); },
       {45, 45, 55, 55}},
      {"circle: radius driven below zero",
       Circle,
       [](KyGraphicElement& e) { static_cast<KyCircleGraphicElement&>(e).ResizeCircle(2, 0, 15); },
       {45, 45, 55, 55}},
      {"ellipse: right handle by 3",
       Ellipse,
       [](KyGraphicElement& e) { static_cast<KyEllipseGraphicElement&>(e).ResizeEllipse(1, 3, 0); },
       {37, 45, 63, 55}},
      {"ellipse: height driven below zero",
       Ellipse,
       [](KyGraphicElement& e) { static_cast<KyEllipseGraphicElement&>(e).ResizeEllipse(2, 0, 15); },
       {40, 40, 60, 60}},
      {"rectangle: top-right handle",
       Rectangle,
       [](KyGraphicElement& e) { static_cast<KyRectangleGraphicElement&>(e).Resize(2, 5, 5); },
       {20, 20, 45, 35}},
      {"rectangle: right side dragged across the left",
       Rectangle,
       [](KyGraphicElement& e) { static_cast<KyRectangleGraphicElement&>(e).Resize(3, -30, 0); },
       {10, 20, 20, 30}},
      {"polyline: vertex moved",
       Polyline,
       [](KyGraphicElement& e) { static_cast<KyPolylineGraphicElement&>(e).MoveVertex(0, 1, 0, 10); },
       {20, 50, 80, 60}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KyGraphicElement> e = c.make();
    // GetExtent returns a pointer, so the box is copied to have the old values at hand after the
    // change.
    const KyFloatBox before = *e->GetExtent();
    if (c.change) {
      c.change(*e);
      // The extent follows only when asked to.
      ExpectBox(*e->GetExtent(), before.xmin, before.ymin, before.xmax, before.ymax, std::string(c.name) + ", stale");
      e->UpdateExtent();
    }
    ExpectBox(*e->GetExtent(), c.box.xmin, c.box.ymin, c.box.xmax, c.box.ymax, c.name);
  }
}

TEST(KyGraphicElement, ResizedShapesArePickedAsTheyNowStand) {
  const KyViewTransform view = MakeGraphicTestView();
  KyClipper& scratch = GraphicTestScratch();
  KyRectangleGraphicElement r(1, {20, 20}, {40, 30});
  // The right side moves from x 40 to x 10, so the rectangle now covers 10..20. The second pick is
  // in the middle of the old shape and must miss.
  r.Resize(3, -30, 0);  // corner 2 now left of corner 1
  r.UpdateExtent();
  EXPECT_TRUE(r.HitTest(15, 25, view, scratch));
  EXPECT_FALSE(r.HitTest(30, 25, view, scratch));

  KyCircleGraphicElement c(1);
  c.SetCenter({50, 50});
  c.SetWidth(10);
  // Picking uses the size of the radius without its sign: 4 units from the centre hits, 6 misses
  // although it was inside the old radius of 10. No extent was computed for this circle, so
  // picking must not depend on one.
  c.ResizeCircle(2, 0, 15);  // radius -5
  EXPECT_TRUE(c.HitTest(54, 50, view, scratch));
  EXPECT_FALSE(c.HitTest(56, 50, view, scratch));
}

TEST(KyGraphicElement, MovingThroughThePartMovesTheElement) {
  KyPointGraphicElement e(1);
  e.AddPoint({1, 1});
  // The element is also a part, and Move can be reached through either type. Both ways must change
  // the same points; the reference avoids a copy, so the effect is visible in e.
  KyPointListPart& part = e;
  part.Move(2, 3);
  EXPECT_EQ(e.GetPoint(0)->x, 3);
  EXPECT_EQ(e.GetPoint(0)->y, 4);
  KyRectangleGraphicElement r(1, {0, 0}, {1, 1});
  static_cast<KyRectanglePart&>(r).Move(1, 1);
  EXPECT_EQ(r.GetCorner2().x, 2);
}

TEST(KyGraphicElement, AnchorPointPerKind) {
  struct Case {
    const char* name;
    Maker make;
    bool has;
    double x = 0, y = 0;
  };
  // The rectangle's anchor is the mean of its corners, (20 + 40) / 2 = 30 and (20 + 30) / 2 = 25.
  // The rows without an anchor leave x and y at their defaults, and those are not compared.
  const Case cases[] = {
      {"point: first point", Points, true, 50, 50},
      {"polyline: first vertex", Polyline, true, 20, 50},
      {"polygon: first vertex", Polygon, true, 20, 20},
      {"circle: centre", Circle, true, 50, 50},
      {"ellipse: centre", Ellipse, true, 50, 50},
      {"rectangle: middle", Rectangle, true, 30, 25},
      {"empty point element", [] { return std::unique_ptr<KyGraphicElement>(new KyPointGraphicElement(1)); }, false},
      {"empty polyline", [] { return std::unique_ptr<KyGraphicElement>(new KyPolylineGraphicElement(1)); }, false},
      {"polygon with an empty part",
       [] {
         auto e = std::make_unique<KyPolygonGraphicElement>(1);
         // The part exists but has no vertex, so checking the number of parts is not enough before
         // the first vertex is read.
         e->AddPart(new Part);
         return std::unique_ptr<KyGraphicElement>(std::move(e));
       },
       false},
  };
  for (const Case& c : cases) {
    KyPoint2D at{-1, -1};
    ASSERT_EQ(c.make()->GetAnchorPoint(&at), c.has) << c.name;
    if (!c.has) continue;
    EXPECT_EQ(at.x, c.x) << c.name;
    EXPECT_EQ(at.y, c.y) << c.name;
  }
}

// Geometry (as a text), so that a clone can be compared with its source.
std::string Geometry(const KyGraphicElement& e) {
  // The text starts with the type code, so two kinds with equal coordinates still differ.
  // std::to_string prints six decimals, plenty for the whole-number coordinates used here.
  std::string s = std::to_string(e.GetType()) + ":";
  const auto pt = [&s](const KyPoint2D& p) { s += " " + std::to_string(p.x) + "," + std::to_string(p.y); };
  switch (e.GetType()) {
    case KyGraphicElement::kPoint:
      for (const KyPoint2D& p : static_cast<const KyPointGraphicElement&>(e).GetPoints()) pt(p);
      break;
    case KyGraphicElement::kPolyline:
    case KyGraphicElement::kPolygon: {
      // The type code selects the concrete class to cast to, and from there the reference goes up
      // to the shared part list, so a single loop serves both kinds.
      const KyMultiPartList& parts =
          e.GetType() == KyGraphicElement::kPolyline
              ? static_cast<const KyMultiPartList&>(static_cast<const KyPolylineGraphicElement&>(e))
              : static_cast<const KyMultiPartList&>(static_cast<const KyPolygonGraphicElement&>(e));
      for (int i = 0; i < parts.GetPartCount(); ++i) {
        // Marks where a part begins, so the same points divided into parts differently give a
        // different text.
        s += " |";
        for (const KyPoint2D& p : *parts.GetPart(i)) pt(p);
      }
      break;
    }
    case KyGraphicElement::kCircle:
    case KyGraphicElement::kEllipse: {
      const KyCenterPart& c = e.GetType() == KyGraphicElement::kCircle
                                  ? static_cast<const KyCenterPart&>(static_cast<const KyCircleGraphicElement&>(e))
                                  : static_cast<const KyCenterPart&>(static_cast<const KyEllipseGraphicElement&>(e));
      pt(c.GetCenter());
      s += " " + std::to_string(c.GetWidth()) + " " + std::to_string(c.GetHeight());
      break;
    }
    case KyGraphicElement::kRectangle: {
      const auto& r = static_cast<const KyRectangleGraphicElement&>(e);
      // The corners are written as stored, so a crossed rectangle differs from a normal one with
      // the same box.
      pt(r.GetCorner1());
      pt(r.GetCorner2());
      break;
    }
  }
  return s;
}

TEST(KyGraphicElement, CloneCopiesGeometryCaptionAndUpdatesTheExtent) {
  for (const Kind& k : kKinds) {
    std::unique_ptr<KyGraphicElement> source = k.make();
    // Gives the ellipse a height other than the maker's; the call on the next line brings its
    // extent up to date with it.
    if (source->GetType() == KyGraphicElement::kEllipse) static_cast<KyEllipseGraphicElement&>(*source).SetHeight(12);
    source->UpdateExtent();
    source->SetCaption("Harbour");
    source->SetShowCaption(true);
    source->SetEditMarks(true);
    // Taken before the move, so the expected box of the clone is this one shifted by 1 on every
    // side: the polyline's 20..80 becomes 21..81. A clone that merely copied the source's extent
    // would still show the old box.
    const KyFloatBox box = *source->GetExtent();
    source->Move(1, 1);  // moved, extent not updated: the clone computes its own
    const std::string geometry = Geometry(*source);

    // Clone returns a raw pointer that the caller must delete, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<KyGraphicElement> copy(source->Clone(42));
    ASSERT_NE(copy, nullptr) << k.name;
    EXPECT_EQ(copy->GetId(), 42u) << k.name;
    EXPECT_EQ(copy->GetType(), source->GetType()) << k.name;
    EXPECT_EQ(Geometry(*copy), geometry) << k.name;
    EXPECT_EQ(copy->GetCaption(), "Harbour") << k.name;
    EXPECT_TRUE(copy->GetShowCaption()) << k.name;
    // The source was marked as edited above; the marks stay with it and are not passed on to the
    // clone.
    EXPECT_FALSE(copy->IsEdited()) << k.name;
    EXPECT_FALSE(copy->IsDeleted()) << k.name;
    ExpectBox(*copy->GetExtent(), box.xmin + 1, box.ymin + 1, box.xmax + 1, box.ymax + 1, k.name);

    // The copy owns its geometry: changing the source leaves it alone.
    source->Move(10, 10);
    EXPECT_EQ(Geometry(*copy), geometry) << k.name;
  }
}

TEST(KyGraphicElement, CopyConstructorsCopyPartsDeeply) {
  KyPolygonGraphicElement source(1);
  source.AddPart(new Part{{0, 0}, {1, 0}, {1, 1}});
  source.SetCaption("not copied");
  // The constructor taking a new id and a source copies the geometry but not the caption, unlike
  // Clone, which copies both.
  KyPolygonGraphicElement copy(2, source);
  source.SetVertex(0, 0, {9, 9});
  // The source's vertex is now (9, 9). Still finding 0 here proves that the copy has a part of its
  // own and does not share the source's pointer.
  EXPECT_EQ(copy.GetPart(0)->front().x, 0);
  EXPECT_EQ(copy.GetCaption(), "");
  EXPECT_TRUE(copy.HasRings());

  KyPointGraphicElement points(1);
  points.AddPoint({3, 4});
  KyPointGraphicElement pointsCopy(2, points);
  EXPECT_EQ(pointsCopy.GetCount(), 1);
}

}  // namespace
