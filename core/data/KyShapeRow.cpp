#include "core/data/KyShapeRow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/geometry/KyClipper.h"
#include "core/geometry/KyHitTest.h"
#include "core/view/KyViewTransform.h"

namespace {

bool IsPointKind(std::int32_t type) { return type == kKyContentPoint || type == kKyContentMultiPoint; }

}  // namespace

bool KyShapeRow::GetAnchorPoint(KyPoint2D* out) {
  if (GetVertexCount() <= 0) return false;
  GetVertex(0, out);
  return true;
}

bool KyShapeRow::HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) {
  const int sx = view.WorldToScreenX(x);
  const int sy = view.WorldToScreenY(y);
  KyPoint2D v;
  if (IsPointKind(nShapeType_)) {
    const int n = nShapeType_ == kKyContentPoint ? std::min(GetVertexCount(), 1) : GetVertexCount();
    for (int i = 0; i < n; ++i) {
      GetVertex(i, &v);
      if (PointNearPoint(view.WorldToScreenX(v.x), view.WorldToScreenY(v.y), sx, sy, kKyPointTolerance)) return true;
    }
    return false;
  }
  if (nShapeType_ != kKyContentPolyline && nShapeType_ != kKyContentPolygon) return false;
  // The box pre-test reaches as far as the band around a polyline does;
  // otherwise a horizontal or vertical line, whose box has no height or width,
  // could only be hit exactly on it. A line that collapses to one pixel is
  // picked like a point, so the pre-test reaches as far as a point's square.
  double mx = 0, my = 0;
  if (nShapeType_ == kKyContentPolyline) {
    constexpr int reach = std::max(kKyPolylineBand, kKyPointTolerance);
    mx = reach * std::fabs(view.dWorldPerPixelX_);
    my = reach * std::fabs(view.dWorldPerPixelY_);
  }
  if (x < box_.xmin - mx || x > box_.xmax + mx || y < box_.ymin - my || y > box_.ymax + my) return false;

  POINT* ring = scratch.ptRing_;
  const int capacity = KyClipper::kBufferPoints;
  const int parts = GetPartCount();
  for (int p = 0; p < parts; ++p) {
    const int n = GetVertexCountFromPart(p);
    if (n > capacity) continue;  // cannot be converted whole; such a part is not pickable
    int count = 0;
    for (int i = 0; i < n; ++i) {
      GetVertexFromPart(p, i, &v);
      POINT pt{view.WorldToScreenX(v.x), view.WorldToScreenY(v.y)};
      if (count > 0 && ring[count - 1].x == pt.x && ring[count - 1].y == pt.y) continue;
      ring[count++] = pt;
    }
    bool hit;
    if (nShapeType_ != kKyContentPolyline)
      hit = PointInPolygon(ring, count, sx, sy);
    else if (count == 1)  // the whole part lies in one pixel at this scale
      hit = PointNearPoint(ring[0].x, ring[0].y, sx, sy, kKyPointTolerance);
    else
      hit = PointNearPolyline(ring, count, sx, sy);
    if (hit) return true;
  }
  return false;
}

bool KyShapeRow::HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) {
  const int sx = view.WorldToScreenX(x);
  const int sy = view.WorldToScreenY(y);
  const int n = GetVertexCount();
  KyPoint2D v;
  for (int i = 0; i < n; ++i) {
    GetVertex(i, &v);
    if (PointNearPoint(view.WorldToScreenX(v.x), view.WorldToScreenY(v.y), sx, sy, kKyVertexTolerance)) {
      *out = v;
      return true;
    }
  }
  return false;
}

bool KyShapeRow::HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) {
  if (nShapeType_ == kKyContentPoint) return false;
  // The tolerance in map units: the map x of screen x 4 minus that of screen x 0.
  const double t = view.ScreenToWorldX(kKyEdgeTolerance) - view.ScreenToWorldX(0);
  auto near = [&](const KyPoint2D& a, const KyPoint2D& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return false;
    const double u = ((x - a.x) * dx + (y - a.y) * dy) / len2;
    if (u < 0 || u > 1) return false;
    const KyPoint2D foot{a.x + u * dx, a.y + u * dy};
    if (std::hypot(foot.x - x, foot.y - y) > t) return false;
    *out = foot;
    return true;
  };
  const int parts = GetPartCount();
  KyPoint2D first, previous, v;
  for (int p = 0; p < parts; ++p) {
    const int n = GetVertexCountFromPart(p);
    if (n <= 0) continue;
    GetVertexFromPart(p, 0, &first);
    previous = first;
    for (int i = 1; i < n; ++i) {
      GetVertexFromPart(p, i, &v);
      if (near(previous, v)) return true;
      previous = v;
    }
    if (nShapeType_ == kKyContentPolygon && n > 1 && near(first, previous)) return true;
  }
  return false;
}

double KyShapeRow::GetPartArea(int part) const {
  const int n = GetVertexCountFromPart(part);
  if (n <= 0) return 0;
  // Relative to the first vertex: the same sum, without losing digits to
  // large map coordinates.
  KyPoint2D origin{0, 0}, a, b;
  GetVertexFromPart(part, 0, &origin);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    GetVertexFromPart(part, i, &a);
    GetVertexFromPart(part, (i + 1) % n, &b);
    sum += (a.x - origin.x) * (b.y - origin.y) - (b.x - origin.x) * (a.y - origin.y);
  }
  return sum * 0.5;
}

void KyShapeRow::GetPolygonCentroid(KyPoint2D* out) const {
  // Sum over the parts of 6 A_p times each part's centroid, divided by the sum
  // of 6 A_p. Written without the per-part division, so a part of zero area
  // adds nothing instead of dividing by zero.
  const int parts = GetPartCount();
  KyPoint2D origin{0, 0}, a, b;
  bool haveOrigin = false;
  double sumCx = 0, sumCy = 0, sum2A = 0;
  for (int p = 0; p < parts; ++p) {
    const int n = GetVertexCountFromPart(p);
    if (n <= 0) continue;
    if (!haveOrigin) {
      GetVertexFromPart(p, 0, &origin);
      haveOrigin = true;
    }
    for (int i = 0; i < n; ++i) {
      GetVertexFromPart(p, i, &a);
      GetVertexFromPart(p, (i + 1) % n, &b);
      const double ax = a.x - origin.x, ay = a.y - origin.y, bx = b.x - origin.x, by = b.y - origin.y;
      const double c = ax * by - bx * ay;
      sum2A += c;
      sumCx += (ax + bx) * c;
      sumCy += (ay + by) * c;
    }
  }
  if (sum2A == 0) return;
  out->x = origin.x + sumCx / (3 * sum2A);
  out->y = origin.y + sumCy / (3 * sum2A);
}

bool KyShapeRow::GetScanLineLabelPoint(KyPoint2D* out) const {
  const double y = (static_cast<double>(box_.ymin) + box_.ymax) * 0.5;
  const double x0 = static_cast<double>(box_.xmin) - 10;
  const double length = (static_cast<double>(box_.xmax) + 10) - x0;
  std::set<double> crossings;
  const int parts = GetPartCount();
  KyPoint2D a, b;
  for (int p = 0; p < parts; ++p) {
    const int n = GetVertexCountFromPart(p);
    for (int i = 0; i + 1 < n; ++i) {
      GetVertexFromPart(p, i, &a);
      GetVertexFromPart(p, i + 1, &b);
      // Line r = (length, 0) from (x0, y); segment s = b - a from a.
      const double d = length * (b.y - a.y);
      if (std::fabs(d) < 1e-6) continue;
      const double qx = a.x - x0, qy = a.y - y;
      const double tNum = qx * (b.y - a.y) - qy * (b.x - a.x);
      const double uNum = -qy * length;
      if (std::fabs(tNum) < 1e-6 && std::fabs(uNum) < 1e-6) continue;
      const double t = tNum / d, u = uNum / d;
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      // Exact at the segment's ends, so a vertex shared by two segments gives one x.
      crossings.insert(u == 0 ? a.x : u == 1 ? b.x : a.x + u * (b.x - a.x));
    }
  }
  if (crossings.empty() || crossings.size() % 2 != 0) return false;
  double best = std::numeric_limits<double>::min();
  bool found = false;
  double bestX = 0;
  for (auto it = crossings.begin(); it != crossings.end();) {
    const double left = *it++;
    const double right = *it++;
    if (right - left > best) {
      best = right - left;
      bestX = (left + right) * 0.5;
      found = true;
    }
  }
  if (!found) return false;
  out->x = bestX;
  out->y = y;
  return true;
}

void KyShapeRow::GetLabelPoint(KyPoint2D* out) const {
  switch (nShapeType_) {
    case kKyContentPoint:
    case kKyContentMultiPoint:
      GetVertex(0, out);
      break;
    case kKyContentPolyline:
      GetVertex(GetVertexCount() / 2, out);
      break;
    case kKyContentPolygon:
      GetPolygonCentroid(out);
      break;
    default:
      break;
  }
}
