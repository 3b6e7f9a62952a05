// The view the graphic tests pick through: a 200 x 200 pixel window showing
// map (0, 0)-(100, 100), so a map unit is 2 pixels and the pixel of (x, y)
// is (2x, 200 - 2y). Tolerances in map units: vertex 1.5, edge 2, point 3.
#pragma once

#include <memory>

#include "core/geometry/KyClipper.h"
#include "core/view/KyViewTransform.h"

inline KyViewTransform MakeGraphicTestView() {
  KyViewTransform v(0, 0, 10, 10, 0, 0, 10, 10);
  v.SetScreenCorner(200, 200);
  v.SetExtentMin(0, 0);
  v.SetExtentMax(100, 100);
  return v;
}

// One clipper for the whole run: its buffers are large.
inline KyClipper& GraphicTestScratch() {
  static KyClipper* clipper = new KyClipper();
  return *clipper;
}
