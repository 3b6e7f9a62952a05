// A resize handle of an element: where it stands on screen and in map units.
#pragma once

#include <cstdint>

#include "core/geometry/KyHitTest.h"
#include "core/types/KyPoint2D.h"

struct KyHandle {
  int sx, sy;    // pixel
  KyPoint2D at;  // map units

  // The first of handles within the vertex tolerance of pixel (qx, qy): its
  // index and position (either out may be null).
  static bool HitFirst(const KyHandle* handles, int count, std::int32_t qx, std::int32_t qy, int* index,
                       KyPoint2D* point) {
    for (int i = 0; i < count; ++i) {
      if (!PointNearPoint(handles[i].sx, handles[i].sy, qx, qy, kKyVertexTolerance)) continue;
      if (index) *index = i;
      if (point) *point = handles[i].at;
      return true;
    }
    return false;
  }
};
