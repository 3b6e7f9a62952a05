/*
 * Builds and queries figures held in two parallel vectors, vecPoints_ and vecTypes_, which must
 * stay the same length. The Add calls check their input before they touch the points, and the
 * overloads funnel into one that does the work. bNewFigure_ carries the state between calls: while
 * it is set, the next point starts a figure. Open pieces join on through ConnectTo, closed shapes
 * set the flag first and finish with CloseCurrent, and arcs become cubic Beziers in AppendArc.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/KyLastStatus.h"
#include "platform/gdiplus/KyPathGeometry.h"
#include "platform/gdiplus/KyTextEngine.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Pen.h"

namespace Gdiplus {

namespace {
constexpr double kPi = 3.14159265358979323846;

bool Finite(double v) { return std::isfinite(v); }
bool FinitePoints(const PointF* p, INT n) {
  for (INT i = 0; i < n; ++i)
    if (!Finite(p[i].X) || !Finite(p[i].Y)) return false;
  return true;
}

std::vector<PointF> ToF(const Point* p, INT n) {
  std::vector<PointF> out;
  if (p && n > 0) {
    out.reserve(static_cast<size_t>(n));
    for (INT i = 0; i < n; ++i) out.emplace_back(static_cast<REAL>(p[i].X), static_cast<REAL>(p[i].Y));
  }
  return out;
}

// The parametric angle of the point of an ellipse whose direction from the
// centre is theta (GDI+ angles are geometric, cairo's and Bezier arcs' are not).
double ParametricAngle(double theta, double rx, double ry) {
  if (rx == ry) return theta;
  // Solves tan t = rx / ry * tan theta, with atan2 keeping the quadrant: for rx 2, ry 1 and theta
  // 45 degrees the result is about 63.4 degrees.
  const double t = std::atan2(rx * std::sin(theta), ry * std::cos(theta));
  // atan2 answers within half a turn either way, so the difference is wrapped and added back to
  // theta to keep whole turns: 405 degrees in that ellipse gives 423.4, not 63.4. Otherwise an arc
  // could sweep the wrong way.
  double d = std::remainder(t - theta, 2 * kPi);
  return theta + d;
}
}  // namespace

GraphicsPath::GraphicsPath(FillMode fillMode) : nFillMode_(fillMode) {}

// Bad input leaves an empty path with the error in lastResult_. A null points with a count of 0 is
// accepted, as FinitePoints then reads nothing.
GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode)
    : nFillMode_(fillMode) {
  if (count < 0 || (count > 0 && (!points || !types)) || !FinitePoints(points, count)) {
    lastResult_ = InvalidParameter;
    return;
  }
  AppendRaw(points, types, static_cast<size_t>(count));
}

// The copy belongs to the caller. It takes over bNewFigure_, so an open figure can be continued in
// it, but not lastResult_.
GraphicsPath* GraphicsPath::Clone() const {
  auto* p = new GraphicsPath(nFillMode_);
  p->vecPoints_ = vecPoints_;
  p->vecTypes_ = vecTypes_;
  p->bNewFigure_ = bNewFigure_;
  return p;
}

// Also puts the fill mode back to alternate, whatever the constructor was given.
Status GraphicsPath::Reset() {
  vecPoints_.clear();
  vecTypes_.clear();
  bNewFigure_ = true;
  nFillMode_ = FillModeAlternate;
  return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
  if (mode != FillModeAlternate && mode != FillModeWinding) return SetStatus(InvalidParameter);
  nFillMode_ = mode;
  return Ok;
}

Status GraphicsPath::StartFigure() {
  bNewFigure_ = true;
  return Ok;
}

void GraphicsPath::CloseCurrent() {
  // The flag test keeps a figure that StartFigure has left open from being closed afterwards, and
  // makes a second close in a row do nothing.
  if (!vecTypes_.empty() && !bNewFigure_) vecTypes_.back() |= PathPointTypeCloseSubpath;
  bNewFigure_ = true;
}

Status GraphicsPath::CloseFigure() {
  CloseCurrent();
  return Ok;
}

Status GraphicsPath::CloseAllFigures() {
  for (size_t i = 0; i < vecTypes_.size(); ++i) {
    // A figure ends at the last point of all or before one whose type bits are zero, a start. In
    // start, line, line, start, line the points at index 2 and 4 are marked.
    const bool last = i + 1 == vecTypes_.size() || (vecTypes_[i + 1] & PathPointTypePathTypeMask) == 0;
    if (last) vecTypes_[i] |= PathPointTypeCloseSubpath;
  }
  bNewFigure_ = true;
  return Ok;
}

void GraphicsPath::ConnectTo(const PointF& pt) {
  if (bNewFigure_ || vecPoints_.empty()) {
    vecPoints_.push_back(pt);
    vecTypes_.push_back(PathPointTypeStart);
    bNewFigure_ = false;
    return;
  }
  const PointF& last = vecPoints_.back();
  // Pieces that already touch get no line of zero length between them: a four-point Bezier
  // beginning at the current point adds three points, otherwise four. The comparison is exact.
  if (last.X != pt.X || last.Y != pt.Y) {
    vecPoints_.push_back(pt);
    vecTypes_.push_back(PathPointTypeLine);
  }
}

// Checks nothing: both arrays must hold count entries and must not point into this path's own
// vectors, which may move as they grow.
void GraphicsPath::AppendRaw(const PointF* points, const BYTE* types, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    BYTE t = types[i];
    // A point that starts a figure, by its type or because the one before ended a figure, keeps
    // only its close flag. On a new path, line, line with close, line is stored as start, line
    // with close, start.
    if ((t & PathPointTypePathTypeMask) == PathPointTypeStart || bNewFigure_) {
      t = static_cast<BYTE>((t & PathPointTypeCloseSubpath) | PathPointTypeStart);
      bNewFigure_ = false;
    }
    vecPoints_.push_back(points[i]);
    vecTypes_.push_back(t);
    if (t & PathPointTypeCloseSubpath) bNewFigure_ = true;
  }
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) { return AddLine(PointF(x1, y1), PointF(x2, y2)); }

Status GraphicsPath::AddLine(const PointF& pt1, const PointF& pt2) {
  const PointF pts[2] = {pt1, pt2};
  return AddLines(pts, 2);
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
  return AddLine(PointF(REAL(x1), REAL(y1)), PointF(REAL(x2), REAL(y2)));
}

Status GraphicsPath::AddLine(const Point& pt1, const Point& pt2) { return AddLine(pt1.X, pt1.Y, pt2.X, pt2.Y); }

Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (!points || count <= 0 || !FinitePoints(points, count)) return SetStatus(InvalidParameter);
  ConnectTo(points[0]);
  for (INT i = 1; i < count; ++i) {
    vecPoints_.push_back(points[i]);
    vecTypes_.push_back(PathPointTypeLine);
  }
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  const std::vector<PointF> f = ToF(points, count);
  return AddLines(f.empty() ? nullptr : f.data(), count);
}

// Appends the arc as Beziers of at most a quarter turn each. Without connect the first point is
// stored as a line unconditionally, so the caller must have a figure open, as AddPie has.
void GraphicsPath::AppendArc(double x, double y, double w, double h, double start, double sweep, bool connect) {
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  sweep = std::clamp(sweep, -360.0, 360.0);
  const double a0 = start * kPi / 180, a1 = (start + sweep) * kPi / 180;
  double t0 = ParametricAngle(a0, rx, ry);
  double t1 = ParametricAngle(a1, rx, ry);
  // A full sweep is set to one whole turn directly, since two separately converted angles could
  // differ from it by rounding.
  if (std::fabs(sweep) >= 360) t1 = t0 + (sweep > 0 ? 2 * kPi : -2 * kPi);
  const PointF first(static_cast<REAL>(cx + rx * std::cos(t0)), static_cast<REAL>(cy + ry * std::sin(t0)));
  if (connect)
    ConnectTo(first);
  else {
    vecPoints_.push_back(first);
    vecTypes_.push_back(PathPointTypeLine);
  }
  const double total = t1 - t0;
  // The small subtraction stops rounding from adding a piece: 360 degrees gives 4, 90 gives 1, 100
  // gives 2. A sweep of zero still gets one piece, with all its points in one place.
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(total) / (kPi / 2) - 1e-9)));
  const double step = total / n;
  // Handle length as a share of the radius, about 0.5523 for a quarter turn. It has the sign of
  // step, so a negative sweep gets its handles on the right side.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    const double s0 = t0 + step * i, s1 = s0 + step;
    const double c0 = std::cos(s0), n0 = std::sin(s0), c1 = std::cos(s1), n1 = std::sin(s1);
    // p1 lies on the tangent at the start of the piece and p2 on the tangent at its end; rx and ry
    // stretch the unit circle to the ellipse.
    const PointF p1(static_cast<REAL>(cx + rx * (c0 - k * n0)), static_cast<REAL>(cy + ry * (n0 + k * c0)));
    const PointF p2(static_cast<REAL>(cx + rx * (c1 + k * n1)), static_cast<REAL>(cy + ry * (n1 - k * c1)));
    const PointF p3(static_cast<REAL>(cx + rx * c1), static_cast<REAL>(cy + ry * n1));
    vecPoints_.push_back(p1);
    vecPoints_.push_back(p2);
    vecPoints_.push_back(p3);
    vecTypes_.insert(vecTypes_.end(), 3, PathPointTypeBezier);
  }
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (!Finite(x) || !Finite(y) || !Finite(width) || !Finite(height) || !Finite(startAngle) || !Finite(sweepAngle) ||
      width <= 0 || height <= 0)
    return SetStatus(InvalidParameter);
  AppendArc(x, y, width, height, startAngle, sweepAngle, true);
  return Ok;
}

Status GraphicsPath::AddArc(const RectF& r, REAL startAngle, REAL sweepAngle) {
  return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return AddArc(REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const Rect& r, REAL startAngle, REAL sweepAngle) {
  return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4) {
  const PointF pts[4] = {pt1, pt2, pt3, pt4};
  return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBezier(const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4) {
  const Point pts[4] = {pt1, pt2, pt3, pt4};
  return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count) {
  // Each curve after the first starts at the end of the one before, so 4, 7 or 10 points make 1, 2
  // or 3 curves.
  if (!points || count < 4 || (count - 1) % 3 != 0 || !FinitePoints(points, count)) return SetStatus(InvalidParameter);
  ConnectTo(points[0]);
  for (INT i = 1; i < count; ++i) {
    vecPoints_.push_back(points[i]);
    vecTypes_.push_back(PathPointTypeBezier);
  }
  return Ok;
}

Status GraphicsPath::AddBeziers(const Point* points, INT count) {
  const std::vector<PointF> f = ToF(points, count);
  return AddBeziers(f.empty() ? nullptr : f.data(), count);
}

Status GraphicsPath::AddRectangle(const RectF& r) {
  if (!Finite(r.X) || !Finite(r.Y) || !Finite(r.Width) || !Finite(r.Height)) return SetStatus(InvalidParameter);
  if (r.Width == 0 || r.Height == 0) return Ok;  // nothing to add
  // A negative width or height is accepted and puts the corners on the other side of X or Y. If a
  // sum overflows to infinity, AddPolygon refuses it.
  const PointF pts[4] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
  return AddPolygon(pts, 4);
}

Status GraphicsPath::AddRectangle(const Rect& r) {
  return AddRectangle(RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)));
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
  if (!Finite(x) || !Finite(y) || !Finite(width) || !Finite(height) || width <= 0 || height <= 0)
    return SetStatus(InvalidParameter);
  // Set before the arc so that ConnectTo starts a figure instead of drawing a line from an open
  // one. The ellipse takes 13 points: a start and four Beziers of three.
  bNewFigure_ = true;
  AppendArc(x, y, width, height, 0, 360, true);
  CloseCurrent();
  return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }

Status GraphicsPath::AddEllipse(INT x, INT y, INT width, INT height) {
  return AddEllipse(REAL(x), REAL(y), REAL(width), REAL(height));
}

Status GraphicsPath::AddEllipse(const Rect& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }

Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (!Finite(x) || !Finite(y) || !Finite(width) || !Finite(height) || !Finite(startAngle) || !Finite(sweepAngle) ||
      width <= 0 || height <= 0)
    return SetStatus(InvalidParameter);
  bNewFigure_ = true;
  // The figure starts at the centre, the arc's first point makes one radius, and closing the
  // figure draws the other.
  ConnectTo(PointF(x + width / 2, y + height / 2));
  AppendArc(x, y, width, height, startAngle, sweepAngle, false);
  CloseCurrent();
  return Ok;
}

Status GraphicsPath::AddPie(const RectF& r, REAL startAngle, REAL sweepAngle) {
  return AddPie(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddPie(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return AddPie(REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GraphicsPath::AddPie(const Rect& r, REAL startAngle, REAL sweepAngle) {
  return AddPie(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 3 || !FinitePoints(points, count)) return SetStatus(InvalidParameter);
  bNewFigure_ = true;
  ConnectTo(points[0]);
  for (INT i = 1; i < count; ++i) {
    vecPoints_.push_back(points[i]);
    vecTypes_.push_back(PathPointTypeLine);
  }
  CloseCurrent();
  return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  const std::vector<PointF> f = ToF(points, count);
  return AddPolygon(f.empty() ? nullptr : f.data(), count);
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect) {
  if (!path) return SetStatus(InvalidParameter);
  if (path->vecPoints_.empty()) return Ok;
  // Copied because path may be this same object, and AppendRaw would then read from vectors that
  // move while it appends to them.
  std::vector<PointF> pts = path->vecPoints_;
  std::vector<BYTE> types = path->vecTypes_;
  // When joining, ConnectTo turns the first point of path into a line, or drops it if it equals
  // the last point here; the rest keeps its own figures. The fill mode of path is not taken over.
  if (connect && !bNewFigure_ && !vecPoints_.empty() && (types[0] & PathPointTypeCloseSubpath) == 0) {
    ConnectTo(pts[0]);
    AppendRaw(pts.data() + 1, types.data() + 1, pts.size() - 1);
  } else {
    bNewFigure_ = true;
    AppendRaw(pts.data(), types.data(), pts.size());
  }
  return Ok;
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const RectF& layoutRect, const StringFormat* format) {
  if (!text || !family || !Finite(emSize) || emSize <= 0 || !Finite(layoutRect.X) || !Finite(layoutRect.Y) ||
      !Finite(layoutRect.Width) || !Finite(layoutRect.Height))
    return SetStatus(InvalidParameter);
  // The PointF and Point overloads pass their origin as a rectangle with both sides zero.
  const bool point = layoutRect.Width == 0 && layoutRect.Height == 0;
  const Status s = KyAppendStringPath(*this, text, length, *family, style, emSize, layoutRect, point, format);
  return s == Ok ? Ok : SetStatus(s);
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const Rect& r, const StringFormat* format) {
  return AddString(text, length, family, style, emSize, RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)),
                   format);
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
  return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const Point& origin, const StringFormat* format) {
  return AddString(text, length, family, style, emSize, RectF(REAL(origin.X), REAL(origin.Y), 0, 0), format);
}

Status GraphicsPath::Transform(const Matrix* matrix) {
  if (!matrix) return SetStatus(InvalidParameter);
  if (!vecPoints_.empty()) matrix->TransformPoints(vecPoints_.data(), static_cast<INT>(vecPoints_.size()));
  return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds) return SetStatus(InvalidParameter);
  std::vector<PointF> pts = vecPoints_;
  if (matrix && !pts.empty()) matrix->TransformPoints(pts.data(), static_cast<INT>(pts.size()));
  double x0, y0, x1, y1;
  if (!KyCurveBounds(pts, vecTypes_, &x0, &y0, &x1, &y1)) {
    *bounds = RectF(0, 0, 0, 0);
    return Ok;
  }
  if (pen) {
    // A pen thinner than 1 counts as 1, so width 0 still adds 0.5 on each side. The width is not
    // scaled by matrix.
    const double h = std::max(1.0, static_cast<double>(pen->GetWidth())) / 2;
    x0 -= h;
    y0 -= h;
    x1 += h;
    y1 += h;
  }
  *bounds = RectF(static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0), static_cast<REAL>(y1 - y0));
  return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const {
  if (!bounds) return SetStatus(InvalidParameter);
  RectF f;
  GetBounds(&f, matrix, pen);
  if (f.Width == 0 && f.Height == 0 && vecPoints_.empty()) {
    *bounds = Rect(0, 0, 0, 0);
    return Ok;
  }
  // Rounds the edges outwards, not the size: X 1.2 and width 3.1 reach to 4.3, which gives x 1 and
  // width 4.
  const INT x = static_cast<INT>(std::floor(f.X)), y = static_cast<INT>(std::floor(f.Y));
  *bounds = Rect(x, y, static_cast<INT>(std::ceil(f.X + f.Width)) - x, static_cast<INT>(std::ceil(f.Y + f.Height)) - y);
  return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const {
  // The count must match exactly; a larger buffer is refused too.
  if (!points || count != GetPointCount()) return SetStatus(InvalidParameter);
  std::copy(vecPoints_.begin(), vecPoints_.end(), points);
  return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const {
  if (!types || count != GetPointCount()) return SetStatus(InvalidParameter);
  std::copy(vecTypes_.begin(), vecTypes_.end(), types);
  return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* point) const {
  if (!point || vecPoints_.empty()) return SetStatus(InvalidParameter);
  *point = vecPoints_.back();
  return Ok;
}

Status GraphicsPath::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

// Refused calls return through here, while successful ones return Ok directly. lastResult_ is
// mutable because const getters can fail too.
Status GraphicsPath::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
