/*
 * Turns family names into availability flags and engine names, and fonts into sizes in pixels. A
 * FontFamily looks its name up once, at construction; a Font then copies the strings it needs, so
 * the family may be destroyed afterwards. Failures are kept in lastResult_, separately from
 * bAvailable_, which decides whether the object can be used.
 */
#include "platform/gdiplus/Font.h"

#include <cmath>

#include "platform/com/KyUtf.h"
#include "platform/gdiplus/KyFontConfig.h"
#include "platform/gdiplus/KyLastStatus.h"
#include "platform/gdiplus/KyTextEngine.h"

namespace Gdiplus {

FontFamily::FontFamily() { lastResult_ = FontFamilyNotFound; }

FontFamily::FontFamily(const WCHAR* name, const void* /*fontCollection*/) {
  if (!name || !*name) {
    lastResult_ = InvalidParameter;
    return;
  }
  strName_ = name;
  strEngineName_ = KyUtf16ToUtf8(name);
  bAvailable_ = KyFontConfig::IsFamilyInstalled(strEngineName_);
  // The names are kept even so: GetFamilyName still writes the requested name while returning
  // FontFamilyNotFound.
  if (!bAvailable_) lastResult_ = FontFamilyNotFound;
}

FontFamily::FontFamily(const char* engineName, bool generic) : bAvailable_(true), bGeneric_(generic) {
  strEngineName_ = engineName;
  strName_ = KyUtf8ToUtf16(engineName);
}

const FontFamily* FontFamily::GenericSansSerif() {
  // Created on the first call and shared by all callers, who must not delete it.
  static const FontFamily family("sans-serif", true);
  return &family;
}

const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily family("serif", true);
  return &family;
}

const FontFamily* FontFamily::GenericMonospace() {
  static const FontFamily family("monospace", true);
  return &family;
}

FontFamily* FontFamily::Clone() const {
  auto* f = new FontFamily;
  f->strName_ = strName_;
  f->strEngineName_ = strEngineName_;
  f->bAvailable_ = bAvailable_;
  f->bGeneric_ = bGeneric_;
  // Derived afresh from availability, so an error pending on the original from a failed call does
  // not pass to the clone.
  f->lastResult_ = bAvailable_ ? Ok : FontFamilyNotFound;
  return f;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], LANGID /*language*/) const {
  if (!name) return SetStatus(InvalidParameter);
  std::u16string value = strName_;
  if (bGeneric_) value = KyUtf8ToUtf16(KyFontConfig::ResolveFamily(strEngineName_));
  // Leaves room for the terminator: with LF_FACESIZE at 32, a 40-unit name is cut to 31 units.
  const size_t n = std::min<size_t>(value.size(), LF_FACESIZE - 1);
  for (size_t i = 0; i < n; ++i) name[i] = value[i];
  name[n] = 0;
  return bAvailable_ ? Ok : SetStatus(FontFamilyNotFound);
}

BOOL FontFamily::IsStyleAvailable(INT /*style*/) const { return bAvailable_; }

Status FontFamily::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status FontFamily::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) : fSize_(emSize), nStyle_(style), nUnit_(unit) {
  if (!family || !family->IsAvailable() || !std::isfinite(emSize) || emSize <= 0 || unit == UnitDisplay) {
    lastResult_ = InvalidParameter;
    return;
  }
  strEngineFamily_ = family->GetEngineName();
  bGenericFamily_ = family->bGeneric_;
  strFamilyName_ = family->strName_;
  bAvailable_ = true;
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const void* /*fontCollection*/)
    : fSize_(emSize), nStyle_(style), nUnit_(unit) {
  FontFamily family(familyName);
  if (!family.IsAvailable() || !std::isfinite(emSize) || emSize <= 0 || unit == UnitDisplay) {
    // A missing family takes precedence over a bad size or unit, and a null name also ends up as
    // FontFamilyNotFound.
    lastResult_ = family.IsAvailable() ? InvalidParameter : FontFamilyNotFound;
    return;
  }
  strEngineFamily_ = family.GetEngineName();
  strFamilyName_ = family.strName_;
  bAvailable_ = true;
}

Font::~Font() = default;

Font* Font::Clone() const {
  // The cast picks the family overload over the name one. A null family makes the constructor fail
  // without a font lookup; the lines below then overwrite that state, status included.
  auto* f = new Font(static_cast<const FontFamily*>(nullptr), fSize_, nStyle_, nUnit_);
  f->strEngineFamily_ = strEngineFamily_;
  f->strFamilyName_ = strFamilyName_;
  f->bGenericFamily_ = bGenericFamily_;
  f->bAvailable_ = bAvailable_;
  f->lastResult_ = bAvailable_ ? Ok : InvalidParameter;
  return f;
}

Status Font::GetFamily(FontFamily* family) const {
  if (!family) return SetStatus(InvalidParameter);
  family->strName_ = strFamilyName_;
  family->strEngineName_ = strEngineFamily_;
  family->bAvailable_ = bAvailable_;
  family->bGeneric_ = bGenericFamily_;
  family->lastResult_ = Ok;
  return bAvailable_ ? Ok : SetStatus(InvalidParameter);
}

double Font::GetPixelSize() const {
  switch (nUnit_) {
    case UnitPoint:
      return fSize_ * 96.0 / 72.0;
    case UnitInch:
      return fSize_ * 96.0;
    case UnitDocument:
      return fSize_ * 96.0 / 300.0;
    case UnitMillimeter:
      return fSize_ * 96.0 / 25.4;
    default:  // world, pixel
      return fSize_;
  }
}

REAL Font::GetHeight(const Graphics* /*graphics*/) const { return GetHeight(96.0f); }

REAL Font::GetHeight(REAL dpi) const {
  if (!bAvailable_) return 0;
  // Line spacing is taken as measured at 96 dpi and scaled: 20 pixels there become 40 at 192 dpi.
  return static_cast<REAL>(KyLineSpacing(*this) * dpi / 96.0);
}

Status Font::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Font::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
