// The text engine behind DrawString, MeasureString, MeasureCharacterRanges
// and GraphicsPath::AddString (inside the platform layer only): pango over
// fontconfig with one font map per thread, laid out the way GDI+ lays text
// out (1/6 em inset, alignment around a point or inside a rectangle,
// wrapping to a rectangle's width).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace Gdiplus {
class Font;
class FontFamily;
class GraphicsPath;
class StringFormat;
}  // namespace Gdiplus

// Units of a UTF-16 text: length, or up to the terminator when length is -1.
int KyUtf16Length(const WCHAR* text, int length);

struct KyTextStyle {
  std::string family;  // engine (UTF-8) name
  double pixelSize = 0;
  int style = 0;  // FontStyle bits
};

class KyTextLayout {
 public:
  // Null for an empty text or a size the engine cannot use. hinted: glyphs
  // and metrics fitted to the pixel grid (grid-fit hints); mono: no
  // anti-aliasing. Paths are laid out unhinted.
  static std::unique_ptr<KyTextLayout> Create(const WCHAR* text, int length, const KyTextStyle& style,
                                              const Gdiplus::StringFormat* format, bool hinted, bool mono);
  ~KyTextLayout();
  KyTextLayout(const KyTextLayout&) = delete;
  KyTextLayout& operator=(const KyTextLayout&) = delete;

  // Sets wrapping and computes the origin for a layout point (both sizes
  // zero) or rectangle.
  void Place(const Gdiplus::RectF& layout);

  double OriginX() const { return dOriginX_; }
  double OriginY() const { return dOriginY_; }
  bool HasClip() const { return bClip_; }
  const Gdiplus::RectF& Clip() const { return rcClip_; }
  // Placed bounds of the glyphs, and of the text box with its inset.
  Gdiplus::RectF InkBounds() const;
  Gdiplus::RectF BoxBounds() const;
  int LineCount() const;
  int CodepointCount() const;
  // Placed cell rectangles of a range of UTF-16 units.
  std::vector<Gdiplus::RectF> RangeRects(int first, int length) const;

  // Draw at (x, y) = the layout's top-left, with cr's current source.
  void Show(cairo_t* cr, double x, double y) const;
  void AppendPath(cairo_t* cr, double x, double y) const;

  // Cache key parts.
  bool SameAs(const std::u16string& text, const KyTextStyle& style, const Gdiplus::StringFormat* format, bool hinted,
              bool mono, const Gdiplus::RectF& layout) const;

 private:
  KyTextLayout() = default;

  PangoLayout* pLayout_ = nullptr;
  PangoContext* pContext_ = nullptr;  // the thread's context it was made in
  std::u16string strText_;
  std::string strUtf8_;
  std::vector<int> vecByteOfUnit_;  // UTF-8 offset of each UTF-16 unit (and the end)
  KyTextStyle style_;
  int nAlign_ = 0, nLineAlign_ = 0, nFlags_ = 0;
  bool bTypographic_ = false;
  bool bHinted_ = false, bMono_ = false;
  double dPad_ = 0;  // the 1/6 em inset
  Gdiplus::RectF rcLayout_;
  double dOriginX_ = 0, dOriginY_ = 0;
  bool bClip_ = false;
  Gdiplus::RectF rcClip_;
  bool bPlacedOnce_ = false;
  float fPlacedWidth_ = -1;
};

// Line spacing of a font in pixels.
double KyLineSpacing(const Gdiplus::Font& font);
Gdiplus::Status KyAppendStringPath(Gdiplus::GraphicsPath& path, const WCHAR* text, int length,
                                   const Gdiplus::FontFamily& family, int style, double emSize,
                                   const Gdiplus::RectF& layout, bool pointLayout, const Gdiplus::StringFormat* format);
