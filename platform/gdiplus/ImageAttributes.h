// How DrawImage recolours pixels. Only the matrices the system uses are
// drawn: the identity, optionally with a factor on the alpha channel
// (m[3][3]); any other matrix is refused with NotImplemented.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class ImageAttributes {
 public:
  ImageAttributes() = default;
  ImageAttributes(const ImageAttributes&) = delete;
  ImageAttributes& operator=(const ImageAttributes&) = delete;

  ImageAttributes* Clone() const;
  Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const;

  // Factor applied to the alpha of every pixel drawn (1 without a matrix).
  REAL GetAlphaFactor() const { return fAlpha_; }

 private:
  Status SetStatus(Status s) const;

  REAL fAlpha_ = 1.0f;
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
