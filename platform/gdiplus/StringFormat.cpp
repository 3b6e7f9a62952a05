/*
 * Stores text layout settings and provides two shared, read-only formats. Alignments and ranges
 * are checked before they are stored. The typographic mark has no setter: it is set for
 * GenericTypographic alone and reaches other formats by copying.
 */
#include "platform/gdiplus/StringFormat.h"

#include "platform/gdiplus/KyLastStatus.h"

namespace Gdiplus {

StringFormat::StringFormat(INT formatFlags, LANGID /*language*/) : nFlags_(formatFlags) {}

StringFormat::StringFormat(const StringFormat* format) : nFlags_(0) {
  // A null source leaves the default settings, with the error kept in lastResult_.
  if (!format) {
    lastResult_ = InvalidParameter;
    return;
  }
  nFlags_ = format->nFlags_;
  nAlign_ = format->nAlign_;
  nLineAlign_ = format->nLineAlign_;
  vecRanges_ = format->vecRanges_;
  bTypographic_ = format->bTypographic_;
}

const StringFormat* StringFormat::GenericDefault() {
  // Built on first use and shared by all callers, who must not delete it; Clone gives a copy that
  // can be changed.
  static const StringFormat format(0);
  return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
  // Made in a lambda so that the private mark can be set before the format is shared; it is never
  // deleted.
  static const StringFormat* format = [] {
    auto* f = new StringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
    f->bTypographic_ = true;
    return f;
  }();
  return format;
}

StringFormat* StringFormat::Clone() const { return new StringFormat(this); }

Status StringFormat::SetAlignment(StringAlignment align) {
  if (align < StringAlignmentNear || align > StringAlignmentFar) return SetStatus(InvalidParameter);
  nAlign_ = align;
  return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
  if (align < StringAlignmentNear || align > StringAlignmentFar) return SetStatus(InvalidParameter);
  nLineAlign_ = align;
  return Ok;
}

Status StringFormat::SetFormatFlags(INT flags) {
  nFlags_ = flags;
  return Ok;
}

Status StringFormat::SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges) {
  // At most 32 ranges are taken, as in GDI+. A null pointer is accepted only with count 0, which
  // clears the list.
  if (count < 0 || count > 32 || (count > 0 && !ranges)) return SetStatus(InvalidParameter);
  vecRanges_.assign(ranges, ranges + count);
  return Ok;
}

Status StringFormat::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status StringFormat::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
