/*
 * Checks a shape held as a centre, a width and a height, which the circle methods and the ellipse
 * methods read differently: to a circle the width is the radius, to an ellipse width and height
 * are full axes. Resizing and moving work in map units alone, while picking a handle also takes
 * the view, because its tolerance is in pixels.
 */
#include <gtest/gtest.h>

#include "core/graphic/KyCenterPart.h"
#include "tests/core/graphic/GraphicTestView.h"

namespace {

TEST(KyCenterPart, ResizeByHandle) {
  struct Case {
    bool ellipse;
    int handle;
    double dx, dy;
    float width, height;  // from radius or width 10 and height 4
  };
  // An ellipse keeps its centre, so a handle moved by 1 changes the full axis by 2: height 4
  // becomes 6, and dx 3 turns width 10 into 16. A circle's radius changes by the distance itself,
  // 10 to 13, and its height is left alone.
  const Case cases[] = {
      {false, 0, 0, 5, 15, 4},  {false, 1, 3, 0, 13, 4}, {false, 2, 0, 5, 5, 4}, {false, 3, 3, 0, 7, 4},
      {false, 2, 0, 12, -2, 4},  // driven past the centre: nothing normalises the radius
      {false, 8, 3, 3, 10, 4},   // no such handle
      {true, 0, 0, 1, 10, 6},   {true, 1, 3, 0, 16, 4},  {true, 2, 0, 1, 10, 2}, {true, 3, 3, 0, 4, 4},
  };
  for (const Case& c : cases) {
    KyCenterPart part;
    part.SetWidth(10);
    part.SetHeight(4);
    if (c.ellipse)
      part.ResizeEllipse(c.handle, c.dx, c.dy);
    else
      part.ResizeCircle(c.handle, c.dx, c.dy);
    EXPECT_EQ(part.GetWidth(), c.width) << c.ellipse << " handle " << c.handle;
    EXPECT_EQ(part.GetHeight(), c.height) << c.ellipse << " handle " << c.handle;
  }
}

TEST(KyCenterPart, MoveMovesTheCentreOnly) {
  KyCenterPart part;
  part.SetCenter({1, 2});
  part.SetWidth(3);
  part.Move(10, 20);
  EXPECT_EQ(part.GetCenter().x, 11);
  EXPECT_EQ(part.GetCenter().y, 22);
  EXPECT_EQ(part.GetWidth(), 3);
}

// Handles are picked in the order top, right, bottom, left, each a 3-pixel
// square (1.5 map units in the test view).
TEST(KyCenterPart, HandlesAtTheFourExtremes) {
  const KyViewTransform view = MakeGraphicTestView();
  KyCenterPart part;
  part.SetCenter({50, 50});
  part.SetWidth(20);  // circle radius 20; ellipse: width 20
  part.SetHeight(10);
  struct Case {
    bool ellipse;
    double x, y;
    int handle;  // -1: none
    double hx, hy;
  };
  // (71.5, 50) is 1.5 units or exactly 3 pixels from the right handle and still counts; (50, 72)
  // is 4 pixels above the top one and does not. The position returned is the handle's own, not the
  // picked one.
  const Case cases[] = {
      {false, 50, 70, 0, 50, 70}, {false, 71.5, 50, 1, 70, 50}, {false, 49, 28.5, 2, 50, 30},
      {false, 30, 51, 3, 30, 50}, {false, 50, 72, -1, 0, 0},    {false, 50, 50, -1, 0, 0},
      {true, 50, 55, 0, 50, 55},  {true, 60, 50, 1, 60, 50},    {true, 50, 45, 2, 50, 45},
      {true, 40, 50, 3, 40, 50},  {true, 58, 50, -1, 0, 0},
  };
  for (const Case& c : cases) {
    int handle = -1;
    KyPoint2D at{};
    const bool hit = c.ellipse ? part.HitTestEllipseHandle(view, &handle, &at, c.x, c.y)
                               : part.HitTestCircleHandle(view, &handle, &at, c.x, c.y);
    ASSERT_EQ(hit, c.handle >= 0) << c.ellipse << " at " << c.x << ", " << c.y;
    if (!hit) continue;
    EXPECT_EQ(handle, c.handle);
    EXPECT_EQ(at.x, c.hx);
    EXPECT_EQ(at.y, c.hy);
  }
}

// No width is set, so the four handles coincide at the centre and the search order decides. The
// null argument shows that the handle position is optional.
TEST(KyCenterPart, CollapsedCircleReportsTheTopHandleFirst) {
  const KyViewTransform view = MakeGraphicTestView();
  KyCenterPart part;
  part.SetCenter({50, 50});
  int handle = -1;
  ASSERT_TRUE(part.HitTestCircleHandle(view, &handle, nullptr, 50, 50));
  EXPECT_EQ(handle, 0);
}

}  // namespace
