// The point and shape sketches driven through a platform window on a graphic
// layer: drawing each shape, reshaping by handles with undo, and the point
// sketch's insert and delete.
#include <gtest/gtest.h>

#include <memory>

#include "core/data/KyMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/sketch/KyCircleSketch.h"
#include "engine/sketch/KyPointSketch.h"
#include "engine/sketch/KyRectangleSketch.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "tests/engine/sketch/KySketchDriver.h"

namespace {

// Supplies an empty set of graphic elements with no source behind it; the tests add elements
// directly or by drawing them.
class ElementAccess : public KyMapAccess {
 public:
  ElementAccess() : KyMapAccess(kKyAccessGraphic, "graphic://", nullptr) {
    pObjectSet_ = new KyObjectSet(kKyContentGraphic);
  }
  bool Connect(const bool*) override { return true; }
};

class ShapeSketch : public ::testing::Test {
 protected:
  // As in the path tests, one map unit is two pixels, so whole units survive the trip to the
  // screen and back exactly.
  void SetUp() override {
    KyEngineElementStyle::Install();
    view_.SetExtentMin(0, 0);
    view_.SetExtentMax(100, 100);
  }
  KyObjectSet* Set() { return layer_.GetAccess()->GetObjectSet(); }
  // The sketch of element fid as the controller makes it for a selected row.
  KySketch* SketchOf(std::uint32_t fid) {
    // The same 3 is passed for circle, rectangle and point elements alike, so the kind of sketch
    // has to come from the element itself.
    KySketch* sketch = CreateSketchForRow(3, Set()->Find(fid), &view_, &clipper_);
    if (sketch) sketch->SetEditTarget(Set()->Find(fid), 3);
    return sketch;
  }

  KyGraphicLayer layer_{"marks", new ElementAccess()};
  KyViewTransform view_{0, 0, 200, 200, 0, 0, 100, 100};
  KyClipper clipper_;
};

TEST_F(ShapeSketch, EachShapeIsDrawnByPressDragAndRelease) {
  struct Case {
    int kind;
    double x0, y0, x1, y1;
  } cases[] = {{5, 0, 10, 20, 0}, {3, 50, 50, 53, 54}, {4, 0, 0, 3, -2}};
  kytest::SketchDriver driver(&layer_, &view_);
  std::uint32_t fid = 1;
  for (const Case& c : cases) {
    driver.Use(CreateNewSketch(c.kind, &view_, &clipper_));
    // Ids 1, 2 and 3 are given in drawing order, and the lookups below rely on that.
    driver.SetNewFid(fid);
    driver.Drag(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(driver.Reports().back(), KySketch::kNewFinished) << c.kind;
    ++fid;
  }
  auto* rect = dynamic_cast<KyRectangleGraphicElement*>(Set()->Find(1));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetCorner1().x, 0);
  EXPECT_EQ(rect->GetCorner1().y, 0);
  // Pressed at (0, 10) and released at (20, 0), the rectangle is stored with its lower values in
  // corner 1 and its higher ones in corner 2.
  EXPECT_EQ(rect->GetCorner2().x, 20);
  EXPECT_EQ(rect->GetCorner2().y, 10);
  auto* circle = dynamic_cast<KyCircleGraphicElement*>(Set()->Find(2));
  ASSERT_NE(circle, nullptr);
  // A circle's width holds its radius: the offset (3, 4) has length 5.
  EXPECT_EQ(circle->GetWidth(), 5.0f);
  auto* ellipse = dynamic_cast<KyEllipseGraphicElement*>(Set()->Find(3));
  ASSERT_NE(ellipse, nullptr);
  // An ellipse's width and height are full sizes around the press point, so the offset (3, -2)
  // gives 6 and 4, without a sign.
  EXPECT_EQ(ellipse->GetWidth(), 6.0f);
  EXPECT_EQ(ellipse->GetHeight(), 4.0f);

  // Released on the press pixel: nothing drawn, ready to start again.
  auto* again = new KyRectangleSketch(&view_, &clipper_);
  driver.Use(again);
  driver.MoveTo(30, 30);
  driver.Press(30, 30);
  driver.Release(30, 30);
  EXPECT_EQ(again->GetState(), KySketch::kEmpty);
}

TEST_F(ShapeSketch, HandleDragsResizeTheElementAndUndoRestoresIt) {
  auto* circle = new KyCircleGraphicElement(1);
  circle->SetCenter({50, 50});
  // Radius 10 around x 50 puts the right handle at x 60, where the drag below presses.
  circle->SetWidth(10);
  circle->UpdateExtent();
  ASSERT_TRUE(Set()->Add(circle, true));
  auto* rect = new KyRectangleGraphicElement(2, {0, 0}, {20, 10});
  rect->UpdateExtent();
  ASSERT_TRUE(Set()->Add(rect, true));

  kytest::SketchDriver driver(&layer_, &view_);
  driver.Use(SketchOf(1));
  driver.Drag(60, 50, 62, 50);  // the right handle (1)
  ASSERT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexDragged});
  EXPECT_EQ(static_cast<KyCircleSketch*>(driver.Sketch())->GetPickedHandle(), 1);
  EXPECT_EQ(circle->GetWidth(), 12.0f);
  driver.Undo();
  EXPECT_EQ(circle->GetWidth(), 10.0f);

  // The right edge (handle 3) dragged past the left edge: element and sketch
  // both ordered, so the next drag of handle 3 moves the new right edge.
  driver.Use(SketchOf(2));
  // The left edge stays at x 0 while the dragged one goes to -10, so the old left edge becomes the
  // new right edge.
  driver.Drag(20, 5, -10, 5);
  EXPECT_EQ(rect->GetCorner1().x, -10);
  EXPECT_EQ(rect->GetCorner2().x, 0);
  auto* sketch = static_cast<KyRectangleSketch*>(driver.Sketch());
  EXPECT_EQ(sketch->GetCorner1().x, -10);
  EXPECT_EQ(sketch->GetCorner2().x, 0);
  // The press at x 0 finds the right edge just if the sketch reordered its corners along with the
  // element; otherwise it would take hold of the other edge.
  driver.Drag(0, 5, 4, 5);
  EXPECT_EQ(rect->GetCorner2().x, 4);
  // Two drags were recorded, so two undos are needed: the first brings the right edge from 4 back
  // to 0, the second restores 0 and 20.
  driver.Undo();
  driver.Undo();
  EXPECT_EQ(rect->GetCorner1().x, 0);
  EXPECT_EQ(rect->GetCorner2().x, 20);

  // A click on a handle without moving records nothing.
  const std::size_t before = driver.History().GetCount();
  driver.Click(20, 5);
  EXPECT_EQ(driver.History().GetCount(), before);
}

TEST_F(ShapeSketch, APointElementTakesACtrlClickAndLosesAHeldPointToDeleteButNotItsLast) {
  auto* points = new KyPointGraphicElement(1);
  points->AddPoint({10, 10});
  points->UpdateExtent();
  ASSERT_TRUE(Set()->Add(points, true));
  kytest::SketchDriver driver(&layer_, &view_);
  driver.Use(SketchOf(1));
  driver.HoldCtrl(true);
  driver.Click(30, 30);
  driver.HoldCtrl(false);
  ASSERT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexInserted});
  ASSERT_EQ(points->GetCount(), 2);
  // The new point is appended, so the existing point keeps index 0, which the delete and its undo
  // below depend on.
  EXPECT_EQ(points->GetPoint(1)->x, 30);

  driver.MoveTo(10, 10);
  driver.Press(10, 10);
  // 46 is the key code of Delete; it is sent while the button still holds the point.
  driver.Key(46);
  driver.Release(10, 10);
  ASSERT_EQ(points->GetCount(), 1);
  EXPECT_EQ(points->GetPoint(0)->x, 30);
  driver.MoveTo(30, 30);
  driver.Press(30, 30);
  driver.Key(46);
  driver.Release(30, 30);
  EXPECT_EQ(points->GetCount(), 1) << "the only point stays";
  // The refused delete left nothing in the history, so this undoes the earlier removal and the
  // point at (10, 10) returns to index 0.
  driver.Undo();
  EXPECT_EQ(points->GetCount(), 2);
  EXPECT_EQ(points->GetPoint(0)->x, 10) << "back in front";
}

TEST_F(ShapeSketch, ANewPointClickedAfterMovingThereIsPlacedThere) {
  kytest::SketchDriver driver(&layer_, &view_);
  driver.Use(CreateNewSketch(0, &view_, &clipper_));
  driver.SetNewFid(4);
  // Click moves the mouse there before pressing, and a single click is enough to finish a new
  // point sketch and add its element.
  driver.Click(5, 5);
  auto* element = dynamic_cast<KyPointGraphicElement*>(Set()->Find(4));
  ASSERT_NE(element, nullptr);
  ASSERT_EQ(element->GetCount(), 1);
  EXPECT_EQ(element->GetPoint(0)->x, 5);
  EXPECT_EQ(element->GetPoint(0)->y, 5);
  // For a kind it has no sketch for, the factory returns null, so callers have to check the
  // result.
  EXPECT_EQ(CreateNewSketch(10, &view_, &clipper_), nullptr) << "multipoints have no sketch";
}

}  // namespace
