/*
 * Reduces a 5x5 colour matrix to the single number kept, the alpha factor; refusals go through
 * SetStatus, which records them in lastResult_.
 */
#include "platform/gdiplus/ImageAttributes.h"

#include <cmath>

#include "platform/gdiplus/KyLastStatus.h"

namespace Gdiplus {

ImageAttributes* ImageAttributes::Clone() const {
  auto* a = new ImageAttributes;
  a->fAlpha_ = fAlpha_;
  return a;
}

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType type) {
  if (!matrix) return SetStatus(InvalidParameter);
  if (flags != ColorMatrixFlagsDefault || (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap))
    return SetStatus(NotImplemented);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) {
      const REAL v = matrix->m[r][c];
      if (!std::isfinite(v)) return SetStatus(InvalidParameter);
      // The alpha factor may differ from the identity, but it has already had to be finite.
      if (r == 3 && c == 3) continue;
      if (v != (r == c ? 1.0f : 0.0f)) return SetStatus(NotImplemented);
    }
  const REAL a = matrix->m[3][3];
  // Clamped to 0..1: 1.5 is stored as 1 and -0.2 as 0. A refused matrix returns earlier, so the
  // previous factor stays.
  fAlpha_ = a < 0 ? 0 : (a > 1 ? 1 : a);
  return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType /*type*/) {
  fAlpha_ = 1.0f;
  return Ok;
}

Status ImageAttributes::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status ImageAttributes::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
