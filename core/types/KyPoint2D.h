// A world point in map units. Boxes are single precision, points double.
#pragma once

struct KyPoint2D {
  double x;
  double y;
};
static_assert(sizeof(KyPoint2D) == 16);
