// The whole text style: font, colour, the three path effects (shadow, glow,
// outline), the offset of a text from its anchor and an optional rounded box
// behind it; and the two text drawers of the label pass. Texts are drawn
// plainly (with a one-pixel halo when the outline is on) or, when plain text
// is off, as glyph paths with the effects. Callers Apply the symbol first:
// both modes take the font from the surface.
//
// Owned by a label definition, a text legend element or a graphic element's
// caption. No lock: the rendering thread draws while the window thread may
// change settings; a change shows at the next draw.
#pragma once

#include <cstdint>
#include <string>

#include "core/types/KyPoint2D.h"
#include "engine/symbols/KySymbol.h"
#include "platform/kernel/WinTypes.h"

namespace Gdiplus {
class GraphicsPath;
}

class KyTextSymbol : public KySymbol {
 public:
  // Face buffer in UTF-16 units, terminator included.
  static constexpr int kFaceChars = 32;
  // Longest face in the engine code page, terminator excluded.
  static constexpr std::size_t kMaxFaceBytes = 31;

  // Black 12-pixel "굴림", opaque, with a white one-pixel halo in plain mode.
  KyTextSymbol();

  // Text colour at the alpha, then the font (face, size in pixels, style).
  void Apply(KyDrawingSurface* surface) override;
  void Restore(KyDrawingSurface* surface) override;
  // Every setting copied, the alpha included.
  KyTextSymbol* Clone() const override;

  // Draws text centred at the screen point (x, y), moved by the offsets,
  // with the box behind it when the box is on. angle: degrees clockwise,
  // used in path mode only. A null or empty text draws nothing but the box
  // rules (no box for an empty text).
  void DrawText(KyDrawingSurface* surface, std::int32_t x, std::int32_t y, const WCHAR* text, double angle);
  // Lays text out character by character along a polyline of screen points,
  // from the start distance toward the first point; with repeat, copies
  // follow each other from the line's far end, repeatGap pixels apart, until
  // a character no longer fits. Always path mode; the box and the unit
  // offsets are not used.
  void DrawTextAlongLine(KyDrawingSurface* surface, const KyPoint2D* points, std::int32_t count, const WCHAR* text,
                         bool repeat, std::int32_t charSpacing, std::int32_t repeatGap);
  // The box behind a text whose bounding rectangle is rect: left, top,
  // width, height; grown by the margins on every side.
  void DrawTextBox(KyDrawingSurface* surface, const std::int32_t rect[4]);

  // The face from 8-bit text in the engine code page. False, face unchanged,
  // when the name needs more than 31 UTF-16 units or 31 bytes.
  bool SetFontName(const std::string& name);
  // The face in the engine code page.
  std::string GetFontName() const;
  const WCHAR* GetFaceName() const { return szFaceName_; }

  void SetBold(bool on) { SetStyleBit(1, on); }
  void SetItalic(bool on) { SetStyleBit(2, on); }
  void SetUnderline(bool on) { SetStyleBit(4, on); }
  bool IsBold() const { return (nStyle_ & 1) != 0; }
  bool IsItalic() const { return (nStyle_ & 2) != 0; }
  bool IsUnderline() const { return (nStyle_ & 4) != 0; }
  std::int32_t GetFontStyle() const { return nStyle_; }

  void SetFontColor(COLORREF v) { clrText_ = v; }
  COLORREF GetFontColor() const { return clrText_; }
  void SetFontAlpha(std::uint8_t v) { nAlpha_ = v; }
  std::uint8_t GetFontAlpha() const { return nAlpha_; }
  void SetFontSize(std::int32_t v) { nSize_ = v; }
  std::int32_t GetFontSize() const { return nSize_; }
  void SetOutlineColor(COLORREF v) { clrOutline_ = v; }
  COLORREF GetOutlineColor() const { return clrOutline_; }
  void SetShadowColor(COLORREF v) { clrShadow_ = v; }
  COLORREF GetShadowColor() const { return clrShadow_; }
  void SetGlowColor(COLORREF v) { clrGlow_ = v; }
  COLORREF GetGlowColor() const { return clrGlow_; }
  void SetShadowEnable(bool v) { bShadow_ = v; }
  bool GetShadowEnable() const { return bShadow_; }
  void SetOutlineEnable(bool v) { bOutline_ = v; }
  bool GetOutlineEnable() const { return bOutline_; }
  void SetGlowEnable(bool v) { bGlow_ = v; }
  bool GetGlowEnable() const { return bGlow_; }
  void SetShadowDepth(std::int32_t v) { nShadowDepth_ = v; }
  std::int32_t GetShadowDepth() const { return nShadowDepth_; }
  void SetGlowRange(std::int32_t v) { nGlowRange_ = v; }
  std::int32_t GetGlowRange() const { return nGlowRange_; }
  void SetOutlineWidth(std::int32_t v) { nOutlineWidth_ = v; }
  std::int32_t GetOutlineWidth() const { return nOutlineWidth_; }
  void SetOffsetWidthUnit(std::int32_t v) { nWidthUnit_ = v; }
  std::int32_t GetOffsetWidthUnit() const { return nWidthUnit_; }
  void SetOffsetHeightUnit(std::int32_t v) { nHeightUnit_ = v; }
  std::int32_t GetOffsetHeightUnit() const { return nHeightUnit_; }
  void SetOffsetXPixelUnit(std::int32_t v) { nOffsetX_ = v; }
  std::int32_t GetOffsetXPixelUnit() const { return nOffsetX_; }
  void SetOffsetYPixelUnit(std::int32_t v) { nOffsetY_ = v; }
  std::int32_t GetOffsetYPixelUnit() const { return nOffsetY_; }
  // The plain-text flag (ILabelTextEffect::Enable is its negation).
  void SetEffectEnable(bool v) { bPlainText_ = v; }
  bool GetEffectEnable() const { return bPlainText_; }
  void SetBoxEnable(bool v) { bBox_ = v; }
  bool GetBoxEnable() const { return bBox_; }
  void SetBoxShadowEnable(bool v) { bBoxShadow_ = v; }
  bool GetBoxShadowEnable() const { return bBoxShadow_; }
  void SetBoxMarginX(std::int32_t v) { nBoxMarginX_ = v; }
  std::int32_t GetBoxMarginX() const { return nBoxMarginX_; }
  void SetBoxMarginY(std::int32_t v) { nBoxMarginY_ = v; }
  std::int32_t GetBoxMarginY() const { return nBoxMarginY_; }
  void SetBoxFillColor(COLORREF v) { clrBoxFill_ = v; }
  COLORREF GetBoxFillColor() const { return clrBoxFill_; }
  void SetBoxLineColor(COLORREF v) { clrBoxLine_ = v; }
  COLORREF GetBoxLineColor() const { return clrBoxLine_; }
  void SetBoxShadowColor(COLORREF v) { clrBoxShadow_ = v; }
  COLORREF GetBoxShadowColor() const { return clrBoxShadow_; }
  void SetBoxRoundingRadius(std::int32_t v) { nBoxRadius_ = v; }
  std::int32_t GetBoxRoundingRadius() const { return nBoxRadius_; }
  void SetBoxShadowDepth(std::int32_t v) { nBoxShadowDepth_ = v; }
  std::int32_t GetBoxShadowDepth() const { return nBoxShadowDepth_; }
  void SetBoxLineWidth(std::int32_t v) { nBoxLineWidth_ = v; }
  std::int32_t GetBoxLineWidth() const { return nBoxLineWidth_; }
  void SetBoxOffsetX(std::int32_t v) { nBoxOffsetX_ = v; }
  std::int32_t GetBoxOffsetX() const { return nBoxOffsetX_; }
  void SetBoxOffsetY(std::int32_t v) { nBoxOffsetY_ = v; }
  std::int32_t GetBoxOffsetY() const { return nBoxOffsetY_; }

 private:
  void SetStyleBit(std::int32_t bit, bool on) { nStyle_ = on ? (nStyle_ | bit) : (nStyle_ & ~bit); }
  // The four path painters, in drawing order. path is already rotated and
  // moved into place; each does nothing unless its effect is on (the fill
  // always draws).
  void DrawPathShadow(KyDrawingSurface* surface, const Gdiplus::GraphicsPath* path) const;
  void DrawPathGlow(KyDrawingSurface* surface, const Gdiplus::GraphicsPath* path) const;
  void OutlineTransformedPath(KyDrawingSurface* surface, const Gdiplus::GraphicsPath* path) const;
  void FillTransformedPath(KyDrawingSurface* surface, const Gdiplus::GraphicsPath* path) const;
  // Clones path, rotates the clone by angle about the origin and moves it by
  // (x, y), then runs the four painters.
  void PaintPath(KyDrawingSurface* surface, const Gdiplus::GraphicsPath* path, std::int32_t x, std::int32_t y,
                 float angle) const;

  WCHAR szFaceName_[kFaceChars];  // zero-terminated
  std::int32_t nSize_ = 12;       // pixels
  std::int32_t nStyle_ = 0;       // 1 bold, 2 italic, 4 underline
  std::uint8_t nAlpha_ = 255;
  COLORREF clrText_ = 0x000000;
  COLORREF clrOutline_ = 0xFFFFFF;
  COLORREF clrShadow_ = 0x000000;
  COLORREF clrGlow_ = 0xFFFFFF;
  bool bShadow_ = false;
  bool bOutline_ = true;
  bool bGlow_ = false;
  std::int32_t nShadowDepth_ = 5;   // pixels
  std::int32_t nGlowRange_ = 5;     // pixels
  std::int32_t nOutlineWidth_ = 1;  // pixels
  std::int32_t nWidthUnit_ = 0;     // offset in text widths
  std::int32_t nHeightUnit_ = 0;    // offset in text heights
  std::int32_t nOffsetX_ = 0;       // pixels
  std::int32_t nOffsetY_ = 0;       // pixels
  bool bPlainText_ = true;          // plain text; off: glyph paths with effects
  bool bBox_ = false;
  bool bBoxShadow_ = true;
  std::int32_t nBoxMarginX_ = 4;
  std::int32_t nBoxMarginY_ = 4;
  COLORREF clrBoxFill_ = 0x404040;
  COLORREF clrBoxLine_ = 0xFFFFFF;
  COLORREF clrBoxShadow_ = 0x000000;
  std::int32_t nBoxRadius_ = 5;
  std::int32_t nBoxShadowDepth_ = 4;
  std::int32_t nBoxLineWidth_ = 1;
  std::int32_t nBoxOffsetX_ = 0;
  std::int32_t nBoxOffsetY_ = 0;
};

// The point at distance along the polyline from its first vertex, with the
// index of the segment it lies on. False when count is below 2 or the line
// is shorter than distance.
bool PointAtPolylineLength(const KyPoint2D* points, std::int32_t count, KyPoint2D* point, std::int32_t* segment,
                           double distance);
// Searching from startSegment back toward the first vertex, the first point
// of the polyline at radius from centre: on segment k the crossing nearest
// vertex k. False when no segment from startSegment down to 0 crosses the
// circle; startSegment must be a segment of the line.
bool FindPolylinePointAtDistance(const KyPoint2D* points, const KyPoint2D& centre, std::int32_t startSegment,
                                 KyPoint2D* point, std::int32_t* segment, double radius);
