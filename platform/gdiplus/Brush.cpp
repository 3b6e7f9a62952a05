/*
 * Holds the fill descriptions that drawing code reads back: one colour, two points with two
 * colours, or polygon rings around a centre. A constructor cannot return a status, so bad
 * arguments are recorded through SetStatus in lastResult_, which is mutable so that const getters
 * can record failures too. Callers should therefore ask GetLastStatus after construction. Setters
 * that reject an argument do so before changing a field, leaving the brush as it was. Clones are
 * heap objects that the caller must delete.
 */
#include "platform/gdiplus/Brush.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/KyLastStatus.h"
#include "platform/gdiplus/KyPathGeometry.h"

namespace Gdiplus {

Brush::~Brush() = default;

Status Brush::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Brush::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

SolidBrush::SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), clr_(color) {}

Brush* SolidBrush::Clone() const { return new SolidBrush(clr_); }

Status SolidBrush::GetColor(Color* color) const {
  if (!color) return SetStatus(InvalidParameter);
  *color = clr_;
  return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
  clr_ = color;
  return Ok;
}

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1,
                                         const Color& color2)
    : Brush(BrushTypeLinearGradient), pt1_(point1), pt2_(point2), clr1_(color1), clr2_(color2) {
  // Equal points give the gradient no direction. The points are stored even so, and only the
  // status tells that they are unusable.
  if (!std::isfinite(point1.X) || !std::isfinite(point1.Y) || !std::isfinite(point2.X) || !std::isfinite(point2.Y) ||
      (point1.X == point2.X && point1.Y == point2.Y))
    SetStatus(OutOfMemory);  // as GDI+ reports a degenerate gradient
}

// Delegates so that the degenerate test runs on the converted values. A REAL has 24 bits of
// precision, so x values 16777216 and 16777217 become equal here and count as the same point.
LinearGradientBrush::LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1,
                                         const Color& color2)
    : LinearGradientBrush(PointF(REAL(point1.X), REAL(point1.Y)), PointF(REAL(point2.X), REAL(point2.Y)), color1,
                          color2) {}

// Going through the constructor repeats its check, so the clone of a degenerate gradient reports
// the failure as well. The wrap mode is no constructor argument and has to be copied separately.
Brush* LinearGradientBrush::Clone() const {
  auto* b = new LinearGradientBrush(pt1_, pt2_, clr1_, clr2_);
  b->nWrapMode_ = nWrapMode_;
  return b;
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode < WrapModeTile || mode > WrapModeClamp) return SetStatus(InvalidParameter);
  nWrapMode_ = mode;
  return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
  clr1_ = color1;
  clr2_ = color2;
  return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (!colors) return SetStatus(InvalidParameter);
  colors[0] = clr1_;
  colors[1] = clr2_;
  return Ok;
}

PathGradientBrush::PathGradientBrush() : Brush(BrushTypePathGradient) {}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient) {
  if (!path || path->GetPointCount() == 0) {
    SetStatus(OutOfMemory);
    return;
  }
  std::vector<double> xy;
  // The flattener takes coordinates as x, y pairs in one array, with one type entry per point.
  for (const PointF& p : path->Points()) {
    xy.push_back(p.X);
    xy.push_back(p.Y);
  }
  std::vector<KyPolyFigure> figures;
  KyFlattenPath(xy.data(), path->Types().data(), path->Points().size(), 0.1, figures);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const auto& f : figures) {
    // Fewer than six numbers means fewer than three points, which enclose no area. Such a figure
    // adds neither a ring nor anything to the bounds.
    if (f.xy.size() < 6) continue;
    std::vector<PointF> ring;
    for (size_t i = 0; i + 1 < f.xy.size(); i += 2) {
      ring.emplace_back(static_cast<REAL>(f.xy[i]), static_cast<REAL>(f.xy[i + 1]));
      // The first kept point seeds the bounds. Starting from the zeros instead would pull the box
      // to the origin: an outline from x = 100 to 200 would get its centre at 100, not 150.
      if (!any) {
        x0 = x1 = f.xy[i];
        y0 = y1 = f.xy[i + 1];
        any = true;
      }
      x0 = std::min(x0, f.xy[i]);
      x1 = std::max(x1, f.xy[i]);
      y0 = std::min(y0, f.xy[i + 1]);
      y1 = std::max(y1, f.xy[i + 1]);
    }
    vecOutline_.push_back(std::move(ring));
  }
  // Still false when every figure was skipped; vecOutline_ is then empty, which Clone takes as the
  // mark of a failed construction.
  if (!any) {
    SetStatus(OutOfMemory);
    return;
  }
  ptCenter_ = PointF(static_cast<REAL>((x0 + x1) / 2), static_cast<REAL>((y0 + y1) / 2));
}

// Shared by both point constructors. The ring is stored only after all its points pass, so a
// failure leaves vecOutline_ empty and the centre at its default.
void PathGradientBrush::SetOutlineFromPoints(const PointF* points, INT count) {
  if (!points || count < 3) {
    SetStatus(OutOfMemory);
    return;
  }
  std::vector<PointF> ring(points, points + count);
  double x0 = ring[0].X, x1 = x0, y0 = ring[0].Y, y1 = y0;
  for (const auto& p : ring) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      SetStatus(InvalidParameter);
      return;
    }
    x0 = std::min<double>(x0, p.X);
    x1 = std::max<double>(x1, p.X);
    y0 = std::min<double>(y0, p.Y);
    y1 = std::max<double>(y1, p.Y);
  }
  vecOutline_.push_back(std::move(ring));
  ptCenter_ = PointF(static_cast<REAL>((x0 + x1) / 2), static_cast<REAL>((y0 + y1) / 2));
}

PathGradientBrush::PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode)
    : Brush(BrushTypePathGradient), nWrapMode_(wrapMode) {
  SetOutlineFromPoints(points, count);
}

PathGradientBrush::PathGradientBrush(const Point* points, INT count, WrapMode wrapMode)
    : Brush(BrushTypePathGradient), nWrapMode_(wrapMode) {
  std::vector<PointF> f;
  // The loop condition also covers null points, and a count of zero or less adds nothing; both
  // leave f empty and reach SetOutlineFromPoints as null. A count of 1 or 2 is refused there.
  for (INT i = 0; points && i < count; ++i) f.emplace_back(REAL(points[i].X), REAL(points[i].Y));
  SetOutlineFromPoints(f.empty() ? nullptr : f.data(), count);
}

PathGradientBrush::~PathGradientBrush() = default;

Brush* PathGradientBrush::Clone() const {
  auto* b = new PathGradientBrush;
  b->vecOutline_ = vecOutline_;
  b->ptCenter_ = ptCenter_;
  b->clrCenter_ = clrCenter_;
  b->clrSurround_ = clrSurround_;
  b->nWrapMode_ = nWrapMode_;
  // The fresh brush starts with status Ok, so a missing outline has to be reported again, as
  // OutOfMemory whatever status the original received.
  if (vecOutline_.empty()) b->SetStatus(OutOfMemory);
  return b;
}

// Only finiteness is checked; a centre outside the outline is accepted.
Status PathGradientBrush::SetCenterPoint(const PointF& point) {
  if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return SetStatus(InvalidParameter);
  ptCenter_ = point;
  return Ok;
}

Status PathGradientBrush::SetCenterPoint(const Point& point) {
  return SetCenterPoint(PointF(REAL(point.X), REAL(point.Y)));
}

Status PathGradientBrush::GetCenterPoint(PointF* point) const {
  if (!point) return SetStatus(InvalidParameter);
  *point = ptCenter_;
  return Ok;
}

Status PathGradientBrush::SetCenterColor(const Color& color) {
  clrCenter_ = color;
  return Ok;
}

Status PathGradientBrush::GetCenterColor(Color* color) const {
  if (!color) return SetStatus(InvalidParameter);
  *color = clrCenter_;
  return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count) {
  if (!colors || !count || *count < 1) return SetStatus(InvalidParameter);
  // Compares whole ARGB values, so a difference in alpha alone is refused too. Red, red, blue
  // fails at i = 2 and the previous surround colour stays.
  for (INT i = 1; i < *count; ++i)
    if (colors[i].GetValue() != colors[0].GetValue()) return SetStatus(NotImplemented);
  clrSurround_ = colors[0];
  return Ok;
}

Status PathGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode < WrapModeTile || mode > WrapModeClamp) return SetStatus(InvalidParameter);
  nWrapMode_ = mode;
  return Ok;
}

}  // namespace Gdiplus
