// The drawing surface every drawing path of the engine receives: a GDI+
// graphics bound to a device context (usually a KyMemoryBitmap's) or to an
// image, with the current pen, fill brush, text brush, font and string
// format, re-coloured rather than re-created per feature.
//
// Colours arrive as an alpha byte plus a COLORREF (0x00BBGGRR) and become
// ARGB alpha << 24 | R << 16 | G << 8 | B. Texts are UTF-16, NUL-terminated.
// Drawing before AttachDc/AttachGraphics does nothing. One thread at a time.
#pragma once

#include "platform/gdiplus/Gdiplus.h"

class KyDrawingSurface {
 public:
  // Starts GDI+ and makes the default objects: a black opaque pen of width 1
  // with round joins and flat caps, white opaque fill and text brushes, and
  // the font "굴림" at 10 points (the generic sans-serif family when that
  // family is not installed). keepGdiplus: the destructor leaves GDI+ running.
  explicit KyDrawingSurface(bool keepGdiplus);
  ~KyDrawingSurface();
  KyDrawingSurface(const KyDrawingSurface&) = delete;
  KyDrawingSurface& operator=(const KyDrawingSurface&) = delete;

  // Both replace the current graphics (AttachGraphics takes ownership) and set
  // smoothing HighQuality, text hint AntiAlias or AntiAliasGridFit (by the
  // anti-alias flag) and interpolation NearestNeighbor.
  void AttachDc(HDC hdc);
  void AttachGraphics(Gdiplus::Graphics* graphics);
  Gdiplus::Graphics* GetGraphics() const { return pGraphics_; }
  // Threads a large layer's drawing may be spread over (see KyBandSpread);
  // not owned, null for none. Kept across AttachDc.
  void SetBandWorkers(Gdiplus::KyBandWorkers* workers) { pBandWorkers_ = workers; }
  Gdiplus::KyBandWorkers* GetBandWorkers() const { return pBandWorkers_; }
  // The device context drawing into the graphics' target, null without
  // graphics. It needs no release: it draws into the same pixels.
  HDC GetHdc() const;

  // Pen width, colour and dash style (0 solid, 1 dash, 2 dot, 3 dash-dot,
  // 4 dash-dot-dot).
  void SetPen(BYTE alpha, COLORREF color, float width, int dashStyle);
  void SetSquareCaps();
  void SetFillColor(BYTE alpha, COLORREF color);
  // The fill brush paints nothing (white with alpha 0).
  void SetHollowFill();
  void SetTextColor(BYTE alpha, COLORREF color);
  // Size in pixels, style the GDI+ style bits. A family that is not
  // installed is replaced once by "돋움" (size below 11 becomes 11, above 12
  // adds bold, anti-aliased text is switched back to grid-fit); when "돋움"
  // is missing too, by the generic sans-serif family at that size and style.
  // A size no font can take (not finite, not positive) keeps the current font.
  void SetFont(const WCHAR* family, float size, int style);
  // The text legend element's switch: AntiAlias text while set, else AntiAliasGridFit.
  void SetAntiAliasText(bool on);
  bool IsAntiAliasText() const { return bAntiAliasText_; }

  void DrawLine(int x0, int y0, int x1, int y1);
  // The corners are ordered first; the rectangle is x0, y0, x1 - x0 wide, y1 - y0 high.
  void FillRect(int x0, int y0, int x1, int y1);
  void FrameRect(int x0, int y0, int x1, int y1);
  void FillAndFrameRect(int x0, int y0, int x1, int y1);
  // Lines inset by r, corner arcs in r x r boxes.
  void FillRoundRect(int x0, int y0, int x1, int y1, int r);
  void FillAndFrameRoundRect(int x0, int y0, int x1, int y1, int r);
  // A path gradient over the ellipse in (x, y, w, h), its centre at
  // (x + w / 3, y + h / 3) in the centre colour, the rim in the surround colour.
  void FillGradientEllipse(int x, int y, int w, int h, const Gdiplus::Color& centre, const Gdiplus::Color& surround);

  // At (x, y), vertically centred on y; alignment 0 near, 1 center, 2 far.
  void DrawText(const WCHAR* text, int x, int y, int alignment);
  void DrawTextInRect(const WCHAR* text, int x, int y, int width, int height, int alignment, int lineAlignment);
  // Eight copies in the halo colour at the one-pixel neighbours, then the
  // text in its colour, all with alpha; the text brush keeps the text colour.
  void DrawHaloText(const WCHAR* text, int x, int y, COLORREF textColor, COLORREF haloColor, BYTE alpha, int alignment);
  // Width (+3) and height of the text's character cells, truncated; always true.
  bool MeasureText(const WCHAR* text, int* width, int* height);
  // Integer bounds of the text's glyph outlines laid out at 0, 0 with the
  // surface's format; always true.
  bool GetTextPathBounds(const WCHAR* text, Gdiplus::Rect* bounds);
  // At natural size, top-left corner at (x, y).
  void DrawImage(int x, int y, Gdiplus::Image* image);

  Gdiplus::Pen* GetPen() const { return pPen_; }
  Gdiplus::SolidBrush* GetFillBrush() const { return pFillBrush_; }
  Gdiplus::SolidBrush* GetTextBrush() const { return pTextBrush_; }
  Gdiplus::Font* GetFont() const { return pFont_; }
  Gdiplus::FontFamily* GetFontFamily() const { return pFontFamily_; }
  Gdiplus::StringFormat* GetStringFormat() const { return pStringFormat_; }

 private:
  void ApplyGraphicsSettings();
  void AddRoundRectPath(Gdiplus::GraphicsPath* path, int x0, int y0, int x1, int y1, int r) const;

  ULONG_PTR nGdiplusToken_ = 0;
  Gdiplus::Graphics* pGraphics_ = nullptr;  // owned; null until attached
  Gdiplus::KyBandWorkers* pBandWorkers_ = nullptr;  // not owned; null for none
  Gdiplus::FontFamily* pFontFamily_ = nullptr;
  Gdiplus::Font* pFont_ = nullptr;
  Gdiplus::Pen* pPen_ = nullptr;
  Gdiplus::SolidBrush* pFillBrush_ = nullptr;
  Gdiplus::SolidBrush* pTextBrush_ = nullptr;
  Gdiplus::StringFormat* pStringFormat_ = nullptr;
  bool bKeepGdiplus_;
  bool bAntiAliasText_ = false;
};

// Draws the whole image into (x, y, w, h) with its alpha multiplied by alpha
// (0 to 1), for raster layers with transparency.
void DrawImageWithAlpha(int x, int y, int w, int h, Gdiplus::Image* image, float alpha, Gdiplus::Graphics* graphics);
