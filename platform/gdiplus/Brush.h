// Brushes: a solid colour, a linear gradient between two points (repeated
// beyond them with WrapModeTile, the default), and a path gradient from a
// centre point and colour to one surround colour on a path's outline (the
// colour runs linearly along each ray from the centre to the outline; nothing
// is painted outside the outline).
#pragma once

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class GraphicsPath;

class Brush {
 public:
  virtual ~Brush();
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return nType_; }
  Status GetLastStatus() const;

 protected:
  explicit Brush(BrushType type) : nType_(type) {}
  Status SetStatus(Status s) const;

 private:
  BrushType nType_;
  mutable Status lastResult_ = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color);
  Brush* Clone() const override;
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
  ARGB GetArgb() const { return clr_.GetValue(); }

 private:
  Color clr_;
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
  LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
  Brush* Clone() const override;
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return nWrapMode_; }
  Status SetLinearColors(const Color& color1, const Color& color2);
  Status GetLinearColors(Color* colors) const;  // two colours
  const PointF& GetPoint1() const { return pt1_; }
  const PointF& GetPoint2() const { return pt2_; }

 private:
  PointF pt1_;
  PointF pt2_;
  Color clr1_;
  Color clr2_;
  WrapMode nWrapMode_ = WrapModeTile;
};

class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath* path);
  PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode = WrapModeClamp);
  PathGradientBrush(const Point* points, INT count, WrapMode wrapMode = WrapModeClamp);
  ~PathGradientBrush() override;
  Brush* Clone() const override;

  // The centre starts at the centre of the outline's bounds.
  Status SetCenterPoint(const PointF& point);
  Status SetCenterPoint(const Point& point);
  Status GetCenterPoint(PointF* point) const;
  Status SetCenterColor(const Color& color);
  Status GetCenterColor(Color* color) const;
  // Several colours are accepted only when they are all equal (one colour
  // for the whole outline is what is drawn); *count is left as given.
  Status SetSurroundColors(const Color* colors, INT* count);
  INT GetSurroundColorCount() const { return 1; }
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return nWrapMode_; }

  // The outline flattened to device-independent polygons (one per figure).
  const std::vector<std::vector<PointF>>& GetOutline() const { return vecOutline_; }
  ARGB GetSurroundArgb() const { return clrSurround_.GetValue(); }

 private:
  PathGradientBrush();
  void SetOutlineFromPoints(const PointF* points, INT count);

  std::vector<std::vector<PointF>> vecOutline_;
  PointF ptCenter_;
  Color clrCenter_{0xFF000000u};
  Color clrSurround_{0xFFFFFFFFu};
  WrapMode nWrapMode_ = WrapModeClamp;
};

}  // namespace Gdiplus
