/*
 * Holds the attributes of a stroke for the drawing code to read. Setters that check their argument
 * do so before assigning, so a refused value leaves the pen unchanged and is reported through
 * SetStatus. The dash style and the custom list work together: GetEffectiveDashes turns them into
 * one list of lengths, which the pattern getters also use.
 */
#include "platform/gdiplus/Pen.h"

#include <cmath>

#include "platform/gdiplus/KyLastStatus.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : clr_(color), fWidth_(width) {
  // Only NaN and infinity are replaced; zero and negative widths are kept as given.
  if (!std::isfinite(width)) {
    fWidth_ = 1.0f;
    lastResult_ = InvalidParameter;
  }
}

Pen* Pen::Clone() const {
  // Attributes are copied one by one, so a new field must be added here too. The last status is
  // not carried over, and the caller owns the result.
  auto* p = new Pen(clr_, fWidth_);
  p->nDashStyle_ = nDashStyle_;
  p->vecDashes_ = vecDashes_;
  p->fDashOffset_ = fDashOffset_;
  p->nDashCap_ = nDashCap_;
  p->nStartCap_ = nStartCap_;
  p->nEndCap_ = nEndCap_;
  p->nLineJoin_ = nLineJoin_;
  p->fMiterLimit_ = fMiterLimit_;
  return p;
}

Status Pen::SetWidth(REAL width) {
  if (!std::isfinite(width)) return SetStatus(InvalidParameter);
  fWidth_ = width;
  return Ok;
}

Status Pen::SetColor(const Color& color) {
  clr_ = color;
  return Ok;
}

Status Pen::GetColor(Color* color) const {
  if (!color) return SetStatus(InvalidParameter);
  *color = clr_;
  return Ok;
}

Status Pen::SetDashStyle(DashStyle style) {
  if (style < DashStyleSolid || style > DashStyleCustom) return SetStatus(InvalidParameter);
  nDashStyle_ = style;
  // Going from a custom pattern to Dash and back to Custom therefore gives an empty list, while
  // setting Custom again directly keeps the lengths.
  if (style != DashStyleCustom) vecDashes_.clear();
  return Ok;
}

Status Pen::SetDashPattern(const REAL* lengths, INT count) {
  if (!lengths || count <= 0) return SetStatus(InvalidParameter);
  // Checked as a copy, so one bad length leaves the old pattern and style in place.
  std::vector<REAL> dashes(lengths, lengths + count);
  for (REAL d : dashes)
    if (!std::isfinite(d) || d <= 0) return SetStatus(InvalidParameter);
  vecDashes_ = std::move(dashes);
  nDashStyle_ = DashStyleCustom;
  return Ok;
}

INT Pen::GetDashPatternCount() const { return static_cast<INT>(GetEffectiveDashes().size()); }

Status Pen::GetDashPattern(REAL* lengths, INT count) const {
  const std::vector<REAL> dashes = GetEffectiveDashes();
  // The count must match exactly: DashStyleDashDot has four lengths, so 3 or 5 is refused. Ask
  // GetDashPatternCount first.
  if (!lengths || count != static_cast<INT>(dashes.size())) return SetStatus(InvalidParameter);
  for (INT i = 0; i < count; ++i) lengths[i] = dashes[static_cast<size_t>(i)];
  return Ok;
}

Status Pen::SetDashOffset(REAL offset) {
  if (!std::isfinite(offset)) return SetStatus(InvalidParameter);
  fDashOffset_ = offset;
  return Ok;
}

Status Pen::SetDashCap(DashCap cap) {
  // GDI+ numbers these caps 0, 2 and 3, so a range test would let 1 through.
  if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle) return SetStatus(InvalidParameter);
  nDashCap_ = cap;
  return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
  nStartCap_ = cap;
  return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
  nEndCap_ = cap;
  return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
  // The dash cap goes first because it alone can be refused; a failure then changes none of the
  // three caps, and SetDashCap has already recorded the status.
  if (SetDashCap(dashCap) != Ok) return InvalidParameter;
  nStartCap_ = startCap;
  nEndCap_ = endCap;
  return Ok;
}

Status Pen::SetLineJoin(LineJoin join) {
  if (join < LineJoinMiter || join > LineJoinMiterClipped) return SetStatus(InvalidParameter);
  nLineJoin_ = join;
  return Ok;
}

Status Pen::SetMiterLimit(REAL limit) {
  if (!std::isfinite(limit)) return SetStatus(InvalidParameter);
  // A limit below 1 is raised, not refused: 0.5 is stored as 1 and returns Ok.
  fMiterLimit_ = limit < 1.0f ? 1.0f : limit;
  return Ok;
}

std::vector<REAL> Pen::GetEffectiveDashes() const {
  // Lengths alternate dash and gap in pen widths: {3, 1} at width 2 draws 6 units and skips 2.
  switch (nDashStyle_) {
    case DashStyleDash:
      return {3, 1};
    case DashStyleDot:
      return {1, 1};
    case DashStyleDashDot:
      return {3, 1, 1, 1};
    case DashStyleDashDotDot:
      return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
      return vecDashes_;
    default:
      return {};
  }
}

Status Pen::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Pen::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
