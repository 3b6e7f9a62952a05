// Screen-space picking: do two boxes overlap, is a pixel inside a polygon,
// near a polyline or near a point. All coordinates are 32-bit screen pixels
// (y down) except BoxesOverlap, which compares map boxes.
#pragma once

#include "core/types/KyFloatBox.h"
#include "platform/kernel/WinTypes.h"

// Picking tolerances in screen pixels.
inline constexpr int kKyVertexTolerance = 3;  // vertices and handles, a square
inline constexpr int kKyEdgeTolerance = 4;    // edges, a true distance
inline constexpr int kKyPointTolerance = 6;   // point elements and point features, a square
inline constexpr int kKyPolylineBand = 3;     // half width of the band around a polyline

// Closed intervals on both axes: touching boxes overlap.
bool BoxesOverlap(const KyFloatBox& a, const KyFloatBox& b);

// Relation of the horizontal ray from (x, y) to the right with the segment
// (ax, ay)-(bx, by): 1 a proper crossing, 0 touching (an end on the ray's
// line, or collinear overlap), -1 neither. The ray runs to the largest
// 32-bit x, so it leaves every polygon whatever its size on screen.
int RayCrossesSegment(int x, int y, int ax, int ay, int bx, int by);

// Even-odd test of (x, y) against the ring of count points (closed by the
// edge from the last point to the first). False for no points.
bool PointInPolygon(const POINT* points, int count, int x, int y);

// Is (x, y) within the band of kKyPolylineBand pixels around one of the
// polyline's segments? False for fewer than 2 points.
bool PointNearPolyline(const POINT* points, int count, int x, int y);

// |x - px| <= tolerance and |y - py| <= tolerance: a square, borders included.
bool PointNearPoint(int px, int py, int x, int y, int tolerance);
