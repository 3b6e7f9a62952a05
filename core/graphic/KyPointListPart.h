// The points of a point element, in map units. Vertex picking uses the
// 3-pixel square, picking the element itself the wider 6-pixel square.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "core/types/KyPoint2D.h"

class KyClipper;
class KyViewTransform;

class KyPointListPart {
 public:
  KyPointListPart() = default;
  KyPointListPart(const KyPointListPart&) = default;
  KyPointListPart& operator=(const KyPointListPart&) = default;
  virtual ~KyPointListPart() = default;

  // Adds (dx, dy) to every point. Elements route this to their own Move.
  virtual void Move(double dx, double dy);

  void Clear() { points_.clear(); }
  int GetCount() const { return static_cast<int>(points_.size()); }
  // Null for an index outside the list.
  const KyPoint2D* GetPoint(int i) const;
  const std::vector<KyPoint2D>& GetPoints() const { return points_; }
  void SetPoints(const std::vector<KyPoint2D>& points) { points_ = points; }
  void AddPoint(const KyPoint2D& p) { points_.push_back(p); }
  // The empty box widened by every point (single precision).
  KyFloatBox ComputeBox() const;

  // Removes point i; an index at or past the last point (or negative)
  // removes the last one; nothing on an empty list.
  void RemovePoint(int i);
  // Appends on an empty list; inserts after point i for i within the list
  // (after the last means appending); any other i inserts at the front.
  void InsertPointAfter(int i, const KyPoint2D& p);

  // The first point within 3 pixels of the map position (x, y): its index
  // and coordinates (either out may be null). False when none.
  bool HitTestVertex(const KyViewTransform& view, int* index, KyPoint2D* point, double x, double y) const;
  // Does any point lie within 6 pixels of (x, y)? scratch is not used.
  bool HitTest(const KyViewTransform& view, KyClipper& scratch, double x, double y) const;

 protected:
  std::vector<KyPoint2D> points_;  // map units, in order
};
