// A set of whole pixels kept as runs per row: the form of GDI regions and of
// GDI+ regions made from them. Row y holds sorted boundaries x0 < x1 < x2 ...
// meaning pixels [x0, x1), [x2, x3) ... belong to the set.
#pragma once

#include <vector>

#include "platform/kernel/WinTypes.h"

struct KyRegionSpans {
  int nTop = 0;                        // row of rows[0]
  std::vector<std::vector<int>> rows;  // boundaries per row, from nTop down

  static KyRegionSpans FromRect(int left, int top, int right, int bottom);
  // Pixels whose centre lies inside the polygon (even-odd or non-zero).
  static KyRegionSpans FromPolygon(const POINT* points, int count, bool winding);
  // mode: 1 and, 2 or, 3 xor, 4 difference (a without b).
  static KyRegionSpans Combine(const KyRegionSpans& a, const KyRegionSpans& b, int mode);

  bool IsEmpty() const;
  bool Contains(int x, int y) const;
  // Bounding box (right and bottom exclusive); all zero when empty.
  RECT Bounds() const;
  // Number of runs, to tell a rectangle (1 row shape) from a complex region.
  bool IsRectangle() const;
  // Drops empty rows at both ends.
  void Trim();
};
