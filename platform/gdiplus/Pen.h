// A pen: colour, width in world units, dash style or custom dash lengths (in
// multiples of the width), start, end and dash caps, line join and miter
// limit. A width of 0 or less draws one device pixel wide, as GDI+ draws
// width 0. The start and end caps apply only at the ends of open figures,
// never at each dash (dashes get the dash cap).
#pragma once

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Brush;

class Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f);
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  Pen* Clone() const;

  Status SetWidth(REAL width);
  REAL GetWidth() const { return fWidth_; }
  Status SetColor(const Color& color);
  Status GetColor(Color* color) const;

  // Clears a custom pattern; InvalidParameter for values outside 0-5.
  Status SetDashStyle(DashStyle style);
  DashStyle GetDashStyle() const { return nDashStyle_; }
  // Every length must be finite and positive; sets DashStyleCustom.
  Status SetDashPattern(const REAL* lengths, INT count);
  INT GetDashPatternCount() const;
  Status GetDashPattern(REAL* lengths, INT count) const;
  Status SetDashOffset(REAL offset);
  REAL GetDashOffset() const { return fDashOffset_; }
  Status SetDashCap(DashCap cap);
  DashCap GetDashCap() const { return nDashCap_; }

  Status SetStartCap(LineCap cap);
  Status SetEndCap(LineCap cap);
  Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
  LineCap GetStartCap() const { return nStartCap_; }
  LineCap GetEndCap() const { return nEndCap_; }
  Status SetLineJoin(LineJoin join);
  LineJoin GetLineJoin() const { return nLineJoin_; }
  Status SetMiterLimit(REAL limit);
  REAL GetMiterLimit() const { return fMiterLimit_; }

  Status GetLastStatus() const;

  // The dash lengths in use (multiples of the width); empty when solid.
  std::vector<REAL> GetEffectiveDashes() const;

 private:
  Status SetStatus(Status s) const;

  Color clr_;
  REAL fWidth_;
  DashStyle nDashStyle_ = DashStyleSolid;
  std::vector<REAL> vecDashes_;  // custom pattern, used when nDashStyle_ is DashStyleCustom
  REAL fDashOffset_ = 0;
  DashCap nDashCap_ = DashCapFlat;
  LineCap nStartCap_ = LineCapFlat;
  LineCap nEndCap_ = LineCapFlat;
  LineJoin nLineJoin_ = LineJoinMiter;
  REAL fMiterLimit_ = 10.0f;
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
