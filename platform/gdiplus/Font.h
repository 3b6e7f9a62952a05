// Font families and fonts. A family exists only when fontconfig lists an
// installed font of that name (FcFontList: a plain match always finds
// something); otherwise its status is FontFamilyNotFound and a Font made of
// it is not available (status InvalidParameter). The generic families are
// fontconfig's aliases ("sans-serif", "serif", "monospace") and always exist.
// Glyphs missing from a font are taken from other installed fonts (Hangul
// from a Korean font under a Latin family), as the text engine finds them.
#pragma once

#include <string>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Graphics;

class FontFamily {
 public:
  FontFamily();  // not available
  explicit FontFamily(const WCHAR* name, const void* fontCollection = nullptr);
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;

  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  static const FontFamily* GenericMonospace();

  FontFamily* Clone() const;
  // The name as given (for a generic family: the installed family it stands for).
  Status GetFamilyName(WCHAR name[LF_FACESIZE], LANGID language = LANG_NEUTRAL) const;
  BOOL IsAvailable() const { return bAvailable_; }
  BOOL IsStyleAvailable(INT style) const;
  Status GetLastStatus() const;

  // The name handed to the text engine (UTF-8).
  const std::string& GetEngineName() const { return strEngineName_; }

 private:
  friend class Font;
  FontFamily(const char* engineName, bool generic);
  Status SetStatus(Status s) const;

  std::u16string strName_;
  std::string strEngineName_;
  bool bAvailable_ = false;
  bool bGeneric_ = false;
  mutable Status lastResult_ = Ok;
};

class Font {
 public:
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const void* fontCollection = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  Font* Clone() const;
  Status GetFamily(FontFamily* family) const;
  REAL GetSize() const { return fSize_; }
  INT GetStyle() const { return nStyle_; }
  Unit GetUnit() const { return nUnit_; }
  // Line spacing in pixels.
  REAL GetHeight(const Graphics* graphics) const;
  REAL GetHeight(REAL dpi) const;
  BOOL IsAvailable() const { return bAvailable_; }
  Status GetLastStatus() const;

  // Em height in device pixels (96 dots per inch).
  double GetPixelSize() const;
  const std::string& GetEngineFamily() const { return strEngineFamily_; }

 private:
  Status SetStatus(Status s) const;

  std::string strEngineFamily_;
  std::u16string strFamilyName_;
  bool bGenericFamily_ = false;
  REAL fSize_;
  INT nStyle_;
  Unit nUnit_;
  bool bAvailable_ = false;
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
