// Text layout settings: horizontal alignment, line (vertical) alignment,
// format flags and measurable character ranges. Like GDI+'s default format,
// text is inset by 1/6 em at its leading and trailing ends; the typographic
// format has no inset and does not clip.
#pragma once

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat {
 public:
  explicit StringFormat(INT formatFlags = 0, LANGID language = LANG_NEUTRAL);
  explicit StringFormat(const StringFormat* format);
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;

  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();

  StringFormat* Clone() const;
  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment() const { return nAlign_; }
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment() const { return nLineAlign_; }
  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return nFlags_; }
  Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges);
  INT GetMeasurableCharacterRangeCount() const { return static_cast<INT>(vecRanges_.size()); }
  Status GetLastStatus() const;

  const std::vector<CharacterRange>& GetRanges() const { return vecRanges_; }
  bool IsTypographic() const { return bTypographic_; }

 private:
  Status SetStatus(Status s) const;

  INT nFlags_;
  StringAlignment nAlign_ = StringAlignmentNear;
  StringAlignment nLineAlign_ = StringAlignmentNear;
  std::vector<CharacterRange> vecRanges_;
  bool bTypographic_ = false;
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
