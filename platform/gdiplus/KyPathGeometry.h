// Geometry helpers of the drawing code (inside the platform layer only):
// bounds of paths with Bezier curves and flattening into polylines.
#pragma once

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

// A figure flattened to line segments.
struct KyPolyFigure {
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  bool bClosed = false;
};

// Bounds of the curves of a path (Bezier extrema, not control points).
// False for an empty path.
bool KyCurveBounds(const std::vector<Gdiplus::PointF>& points, const std::vector<BYTE>& types, double* x0, double* y0,
                   double* x1, double* y1);
bool KyCurveBounds(const double* xy, const BYTE* types, size_t count, double* x0, double* y0, double* x1, double* y1);
// Splits a path (interleaved x, y) into flattened figures; tolerance in the
// path's units.
void KyFlattenPath(const double* xy, const BYTE* types, size_t count, double tolerance, std::vector<KyPolyFigure>& out);
