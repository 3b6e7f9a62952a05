// Picking in screen pixels. Products of pixel differences are formed in
// 128 bits, so the tests stay exact for any 32-bit coordinates.
#include "core/geometry/KyHitTest.h"

#include <cstdint>
#include <limits>

namespace {

// The ray of the polygon test ends at the largest 32-bit x: no vertex lies
// beyond it, however far a zoomed-in polygon reaches off screen.
constexpr std::int64_t kRayEndX = std::numeric_limits<std::int32_t>::max();

struct Pt {
  std::int64_t x;
  std::int64_t y;
};

// Side of c relative to the line a->b: -1, 0 or 1.
int Orientation(const Pt& a, const Pt& b, const Pt& c) {
  const __int128 cross =
      static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return (cross > 0) - (cross < 0);
}

// v + d held to the 32-bit range.
LONG Offset(LONG v, int d) {
  const std::int64_t r = static_cast<std::int64_t>(v) + d;
  if (r > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (r < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(r);
}

}  // namespace

bool BoxesOverlap(const KyFloatBox& a, const KyFloatBox& b) {
  return b.xmax >= a.xmin && a.xmax >= b.xmin && b.ymax >= a.ymin && a.ymax >= b.ymin;
}

int RayCrossesSegment(int x, int y, int ax, int ay, int bx, int by) {
  const Pt p1{x, y};
  const Pt p2{kRayEndX, y};
  Pt q1{ax, ay};
  Pt q2{bx, by};
  if (q2.x < q1.x) {
    const Pt t = q1;
    q1 = q2;
    q2 = t;
  }
  const int oq1 = Orientation(p1, p2, q1);
  const int oq2 = Orientation(p1, p2, q2);
  const int op1 = Orientation(q1, q2, p1);
  const int op2 = Orientation(q1, q2, p2);

  if (oq1 * oq2 < 0 && op1 * op2 < 0) return 1;
  if (oq1 != 0 && oq2 == 0) return (p1.x <= q2.x && q2.x <= p2.x) ? 0 : -1;
  if (oq1 != 0 && op1 != 0) return (op2 == 0 && q1.x <= p2.x && p2.x <= q2.x) ? 0 : -1;
  if (oq1 != 0) return (q1.x <= p1.x && p1.x <= q2.x) ? 0 : -1;
  if (oq2 != 0) return (p1.x <= q1.x && q1.x <= p2.x) ? 0 : -1;
  return (q1.x <= p2.x && p1.x <= q2.x) ? 0 : -1;  // collinear
}

namespace {

// A touch counts only for the edge whose larger-y end lies on the ray, and
// never for a horizontal edge, so a vertex on the ray is counted once where
// the boundary passes through it and twice (or not at all) where it turns.
int Crossings(const POINT& a, const POINT& b, int x, int y) {
  const int r = RayCrossesSegment(x, y, a.x, a.y, b.x, b.y);
  if (r == 1) return 1;
  if (r == 0 && a.y != b.y && y == (a.y > b.y ? a.y : b.y)) return 1;
  return 0;
}

}  // namespace

bool PointInPolygon(const POINT* points, int count, int x, int y) {
  if (points == nullptr || count <= 0) return false;
  int crossings = 0;
  for (int i = 0; i + 1 < count; ++i) crossings += Crossings(points[i], points[i + 1], x, y);
  crossings += Crossings(points[count - 1], points[0], x, y);
  return (crossings & 1) != 0;
}

bool PointNearPolyline(const POINT* points, int count, int x, int y) {
  if (points == nullptr || count < 2) return false;
  const int d = kKyPolylineBand;
  for (int i = 0; i + 1 < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[i + 1];
    const POINT vertical[4] = {
        {a.x, Offset(a.y, -d)}, {a.x, Offset(a.y, d)}, {b.x, Offset(b.y, d)}, {b.x, Offset(b.y, -d)}};
    if (PointInPolygon(vertical, 4, x, y)) return true;
    const POINT horizontal[4] = {
        {Offset(a.x, -d), a.y}, {Offset(a.x, d), a.y}, {Offset(b.x, d), b.y}, {Offset(b.x, -d), b.y}};
    if (PointInPolygon(horizontal, 4, x, y)) return true;
  }
  return false;
}

bool PointNearPoint(int px, int py, int x, int y, int tolerance) {
  const std::int64_t dx = static_cast<std::int64_t>(x) - px;
  const std::int64_t dy = static_cast<std::int64_t>(y) - py;
  return (dx < 0 ? -dx : dx) <= tolerance && (dy < 0 ? -dy : dy) <= tolerance;
}
