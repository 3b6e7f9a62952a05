/*
 * Measures and flattens paths made of lines and cubic Beziers, given as interleaved coordinates
 * with one type byte per point. A Bezier segment takes three consecutive entries and starts at the
 * point before them, so both walks look back one point and then skip ahead by two. Bounds come
 * from solving for the turning points of each coordinate, while flattening samples the same cubic
 * at even parameter steps.
 */
#include "platform/gdiplus/KyPathGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

void Extend(double x, double y, double* b) {
  b[0] = std::min(b[0], x);
  b[1] = std::min(b[1], y);
  b[2] = std::max(b[2], x);
  b[3] = std::max(b[3], y);
}

double CubicAt(double p0, double p1, double p2, double p3, double t) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where the derivative of one coordinate vanishes.
int CubicExtrema(double p0, double p1, double p2, double p3, double* t) {
  // These are the coefficients of the derivative divided by 3, a*t^2 + b*t + c. For 0, 1, 1, 0
  // they are a = 0, b = -2, c = 1, so the linear branch keeps t = 0.5, where CubicAt gives 0.75.
  // At most two roots are stored, which is the room the caller provides.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  int n = 0;
  auto keep = [&](double v) {
    if (v > 0 && v < 1) t[n++] = v;
  };
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) keep(-c / b);
    return n;
  }
  const double d = b * b - 4 * a * c;
  if (d < 0) return 0;
  const double s = std::sqrt(d);
  keep((-b + s) / (2 * a));
  keep((-b - s) / (2 * a));
  return n;
}

void FlattenCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                  double tolerance, std::vector<double>& out) {
  // Enough segments that the chord error stays below the tolerance.
  const double dd =
      std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
  // A chord over 1/n of the curve strays at most 0.75 * dd / n^2, solved here for n. With dd = 12
  // and a tolerance of 0.25 that is sqrt(36) = 6 segments.
  int n = static_cast<int>(std::ceil(std::sqrt(0.75 * dd / std::max(tolerance, 1e-6))));
  n = std::clamp(n, 1, 100000);
  // Starts at 1 because the caller has already stored the curve's first point.
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    out.push_back(CubicAt(x0, x1, x2, x3, t));
    out.push_back(CubicAt(y0, y1, y2, y3, t));
  }
}

}  // namespace

bool KyCurveBounds(const double* xy, const BYTE* types, size_t count, double* x0, double* y0, double* x1, double* y1) {
  if (count == 0) return false;
  double b[4] = {xy[0], xy[1], xy[0], xy[1]};
  for (size_t i = 0; i < count; ++i) {
    const int kind = types[i] & Gdiplus::PathPointTypePathTypeMask;
    if (kind == Gdiplus::PathPointTypeBezier && i + 2 < count && i > 0) {
      const double* p0 = xy + 2 * (i - 1);
      const double* p1 = xy + 2 * i;
      const double* p2 = xy + 2 * (i + 1);
      const double* p3 = xy + 2 * (i + 2);
      // Control points are left out since the curve may not reach them; the start point was
      // counted in an earlier step.
      Extend(p3[0], p3[1], b);
      double t[2];
      int n = CubicExtrema(p0[0], p1[0], p2[0], p3[0], t);
      for (int k = 0; k < n; ++k) {
        const double x = CubicAt(p0[0], p1[0], p2[0], p3[0], t[k]);
        b[0] = std::min(b[0], x);
        b[2] = std::max(b[2], x);
      }
      n = CubicExtrema(p0[1], p1[1], p2[1], p3[1], t);
      for (int k = 0; k < n; ++k) {
        const double y = CubicAt(p0[1], p1[1], p2[1], p3[1], t[k]);
        b[1] = std::min(b[1], y);
        b[3] = std::max(b[3], y);
      }
      i += 2;
    } else {
      Extend(xy[2 * i], xy[2 * i + 1], b);
    }
  }
  *x0 = b[0];
  *y0 = b[1];
  *x1 = b[2];
  *y1 = b[3];
  return true;
}

bool KyCurveBounds(const std::vector<Gdiplus::PointF>& points, const std::vector<BYTE>& types, double* x0, double* y0,
                   double* x1, double* y1) {
  std::vector<double> xy;
  xy.reserve(points.size() * 2);
  for (const auto& p : points) {
    xy.push_back(p.X);
    xy.push_back(p.Y);
  }
  return KyCurveBounds(xy.data(), types.data(), points.size(), x0, y0, x1, y1);
}

void KyFlattenPath(const double* xy, const BYTE* types, size_t count, double tolerance,
                   std::vector<KyPolyFigure>& out) {
  KyPolyFigure* fig = nullptr;
  for (size_t i = 0; i < count; ++i) {
    const int kind = types[i] & Gdiplus::PathPointTypePathTypeMask;
    // Without an open figure, a point of whatever type starts one.
    if (kind == Gdiplus::PathPointTypeStart || !fig) {
      out.emplace_back();
      fig = &out.back();
      fig->xy.push_back(xy[2 * i]);
      fig->xy.push_back(xy[2 * i + 1]);
    } else if (kind == Gdiplus::PathPointTypeBezier && i + 2 < count) {
      const double* p0 = xy + 2 * (i - 1);
      FlattenCubic(p0[0], p0[1], xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], xy[2 * i + 4], xy[2 * i + 5],
                   tolerance, fig->xy);
      i += 2;
    } else {
      fig->xy.push_back(xy[2 * i]);
      fig->xy.push_back(xy[2 * i + 1]);
    }
    // After a Bezier, i already stands on its end point, so the close flag is read from there.
    // Clearing fig makes the next point open a new figure.
    if (types[i] & Gdiplus::PathPointTypeCloseSubpath) {
      fig->bClosed = true;
      fig = nullptr;
    }
  }
}
