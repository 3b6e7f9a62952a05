// Two corners of a rectangle, in map units. corner1_ is meant as the minimum
// (west, south) and corner2_ as the maximum, but they are stored as given: a
// resize handle dragged across the opposite side crosses them, and the
// rectangle element reads them in either order.
#pragma once

#include "core/types/KyPoint2D.h"

class KyViewTransform;

class KyRectanglePart {
 public:
  KyRectanglePart() = default;
  KyRectanglePart(const KyPoint2D& corner1, const KyPoint2D& corner2) : corner1_(corner1), corner2_(corner2) {}
  KyRectanglePart(const KyRectanglePart&) = default;
  KyRectanglePart& operator=(const KyRectanglePart&) = default;
  virtual ~KyRectanglePart() = default;

  // Moves both corners. Elements route this to their own Move.
  virtual void Move(double dx, double dy);

  void SetCorner1(const KyPoint2D& p) { corner1_ = p; }
  const KyPoint2D& GetCorner1() const { return corner1_; }
  void SetCorner2(const KyPoint2D& p) { corner2_ = p; }
  const KyPoint2D& GetCorner2() const { return corner2_; }

  // Handles numbered clockwise from the top-left corner (x1, y2): 0 corner,
  // 1 top middle, 2 top-right corner, 3 right middle, 4 bottom-right corner,
  // 5 bottom middle, 6 bottom-left corner, 7 left middle. Each moves the
  // coordinates it stands on; other numbers change nothing.
  void Resize(int handle, double dx, double dy);

  // The first handle, in number order, whose pixel lies within 3 pixels of
  // (x, y)'s: its number and map position (either out may be null).
  bool HitTestHandle(const KyViewTransform& view, int* handle, KyPoint2D* point, double x, double y) const;

 protected:
  KyPoint2D corner1_{0, 0};  // (x1, y1), meant as the minimum
  KyPoint2D corner2_{0, 0};  // (x2, y2), meant as the maximum
};
