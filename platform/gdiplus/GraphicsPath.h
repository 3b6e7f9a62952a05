// A path of figures made of lines and cubic Bezier curves, stored as GDI+
// stores it: points with a type byte each (start, line, Bezier; the last
// point of a closed figure carries PathPointTypeCloseSubpath). Adding a line,
// an arc, a Bezier or lines to an open figure connects it to the figure's
// last point with a straight segment; rectangles, ellipses, pies, polygons
// and text add closed figures of their own. Arc angles are geometric: the
// angle is the direction from the centre, also on ellipses.
//
// AddString puts glyph outlines (pango over fontconfig) into the path, laid
// out like Graphics::DrawString; emSize is the em height in world units.
#pragma once

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class FontFamily;
class Matrix;
class Pen;
class StringFormat;

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
  GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;

  GraphicsPath* Clone() const;
  Status Reset();
  FillMode GetFillMode() const { return nFillMode_; }
  Status SetFillMode(FillMode mode);

  Status StartFigure();
  Status CloseFigure();
  Status CloseAllFigures();

  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const PointF& pt1, const PointF& pt2);
  Status AddLine(INT x1, INT y1, INT x2, INT y2);
  Status AddLine(const Point& pt1, const Point& pt2);
  Status AddLines(const PointF* points, INT count);
  Status AddLines(const Point* points, INT count);
  Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
  Status AddBezier(const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4);
  Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
  Status AddBeziers(const PointF* points, INT count);  // 3k + 1 points
  Status AddBeziers(const Point* points, INT count);
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect);
  Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
  Status AddEllipse(const RectF& rect);
  Status AddEllipse(INT x, INT y, INT width, INT height);
  Status AddEllipse(const Rect& rect);
  Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status AddPie(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status AddPie(const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  Status AddPath(const GraphicsPath* path, BOOL connect);
  // length -1: up to the terminator. The layout rectangle works as in
  // DrawString; a rectangle of zero size lays the text out from its corner.
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const RectF& layoutRect, const StringFormat* format);
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const Rect& layoutRect, const StringFormat* format);
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const PointF& origin, const StringFormat* format);
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize, const Point& origin,
                   const StringFormat* format);

  Status Transform(const Matrix* matrix);
  // Bounds of the curves (not of the control points); with a pen, widened
  // by half its width. An empty path gives an empty rectangle at 0, 0.
  Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  INT GetPointCount() const { return static_cast<INT>(vecPoints_.size()); }
  Status GetPathPoints(PointF* points, INT count) const;
  Status GetPathTypes(BYTE* types, INT count) const;
  Status GetLastPoint(PointF* point) const;
  Status GetLastStatus() const;

  const std::vector<PointF>& Points() const { return vecPoints_; }
  const std::vector<BYTE>& Types() const { return vecTypes_; }
  // Appends raw points (first gets PathPointTypeStart when starting a figure).
  void AppendRaw(const PointF* points, const BYTE* types, size_t count);

 private:
  Status SetStatus(Status s) const;
  // Begins the next piece at pt: a new figure, or a line from the last point.
  void ConnectTo(const PointF& pt);
  void AppendArc(double x, double y, double w, double h, double start, double sweep, bool connect);
  void CloseCurrent();

  std::vector<PointF> vecPoints_;
  std::vector<BYTE> vecTypes_;
  FillMode nFillMode_;
  bool bNewFigure_ = true;  // the next point starts a figure
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
