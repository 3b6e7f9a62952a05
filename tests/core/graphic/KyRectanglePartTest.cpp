/*
 * Checks a rectangle kept as two corners: resizing by one of eight handles, finding the handle
 * near a screen position, and moving. Handles are numbered clockwise from the top left, even ones
 * at corners and odd ones at side middles, and both resizing and searching rely on that numbering.
 * The y axis points up, so the top side belongs to corner 2.
 */
#include <gtest/gtest.h>

#include "core/graphic/KyRectanglePart.h"
#include "tests/core/graphic/GraphicTestView.h"

namespace {

// Handles clockwise from the top-left corner, each moving the sides it sits on.
TEST(KyRectanglePart, ResizeByHandle) {
  struct Case {
    int handle;
    double x1, y1, x2, y2;  // after Resize(handle, 1, 2) of (10, 20)-(30, 40)
  };
  // Handle 0 sits on the left and top sides, so a drag by (1,2) changes x1 from 10 to 11 and y2
  // from 40 to 42. Handles 8 and -1 do not exist and change nothing.
  const Case cases[] = {
      {0, 11, 20, 30, 42}, {1, 10, 20, 30, 42}, {2, 10, 20, 31, 42}, {3, 10, 20, 31, 40}, {4, 10, 22, 31, 40},
      {5, 10, 22, 30, 40}, {6, 11, 22, 30, 40}, {7, 11, 20, 30, 40}, {8, 10, 20, 30, 40}, {-1, 10, 20, 30, 40},
  };
  for (const Case& c : cases) {
    KyRectanglePart part({10, 20}, {30, 40});
    part.Resize(c.handle, 1, 2);
    EXPECT_EQ(part.GetCorner1().x, c.x1) << c.handle;
    EXPECT_EQ(part.GetCorner1().y, c.y1) << c.handle;
    EXPECT_EQ(part.GetCorner2().x, c.x2) << c.handle;
    EXPECT_EQ(part.GetCorner2().y, c.y2) << c.handle;
  }
}

TEST(KyRectanglePart, HandlesAtCornersAndSideMiddles) {
  const KyViewTransform view = MakeGraphicTestView();
  const KyRectanglePart part({10, 20}, {30, 40});
  struct Case {
    double x, y;
    int handle;
    double hx, hy;
  };
  const Case cases[] = {
      {10, 40, 0, 10, 40},   {20, 41.5, 1, 20, 40}, {31, 39, 2, 30, 40}, {30, 30, 3, 30, 30},
      {28.5, 20, 4, 30, 20}, {20, 20, 5, 20, 20},   {10, 20, 6, 10, 20}, {11.5, 31.5, 7, 10, 30},
      {20, 30, -1, 0, 0},    {10, 42, -1, 0, 0},    {12, 40, -1, 0, 0},
  };
  // A handle reaches 3 pixels, or 1.5 units, on each axis: (20,41.5) finds handle 1, while (10,42)
  // is 4 pixels off and misses.
  for (const Case& c : cases) {
    int handle = -1;
    KyPoint2D at{};
    ASSERT_EQ(part.HitTestHandle(view, &handle, &at, c.x, c.y), c.handle >= 0) << c.x << ", " << c.y;
    if (c.handle < 0) continue;
    EXPECT_EQ(handle, c.handle);
    EXPECT_EQ(at.x, c.hx);
    EXPECT_EQ(at.y, c.hy);
  }
}

TEST(KyRectanglePart, CoincidingCornersReportHandleZero) {
  const KyViewTransform view = MakeGraphicTestView();
  const KyRectanglePart part({50, 50}, {50.2, 50.2});  // one pixel apart at most
  int handle = -1;
  // All eight handles are within reach, and (50,50) is exactly where handle 6 sits, so the result
  // 0 shows that the lowest number wins.
  ASSERT_TRUE(part.HitTestHandle(view, &handle, nullptr, 50, 50));
  EXPECT_EQ(handle, 0);
}

TEST(KyRectanglePart, MoveMovesBothCorners) {
  KyRectanglePart part({1, 2}, {3, 4});
  part.Move(1, -1);
  EXPECT_EQ(part.GetCorner1().x, 2);
  EXPECT_EQ(part.GetCorner1().y, 1);
  EXPECT_EQ(part.GetCorner2().x, 4);
  EXPECT_EQ(part.GetCorner2().y, 3);
}

}  // namespace
