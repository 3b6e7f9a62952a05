/*
 * Draws lines, rectangles, ellipses, text and images through GDI+ with one set of reusable
 * objects. Setters change the shared pen, brushes and font, and later draw calls use whatever was
 * set last. The target is separate from these: attaching a new one replaces pGraphics_ and
 * reapplies the drawing modes, while pen, brushes and font carry over. Drawing calls return
 * quietly without a target, but text can be measured without one.
 */
#include "core/surface/KyDrawingSurface.h"

#include <cmath>

using namespace Gdiplus;

namespace {

const WCHAR kDefaultFamily[] = u"굴림";
const WCHAR kFallbackFamily[] = u"돋움";

// COLORREF keeps red in the low byte, so the channels are taken out by name. Alpha 0xFF with
// 0x00FF8000 has R 0x00, G 0x80, B 0xFF and becomes 0xFF0080FF.
Color ToArgb(BYTE alpha, COLORREF c) { return Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

KyDrawingSurface::KyDrawingSurface(bool keepGdiplus) : bKeepGdiplus_(keepGdiplus) {
  GdiplusStartupInput input;
  // Must come before the first GDI+ object is made; the token is kept for the shutdown.
  GdiplusStartup(&nGdiplusToken_, &input, nullptr);
  pStringFormat_ = new StringFormat(0, LANG_NEUTRAL);
  pPen_ = new Pen(Color(0xFF000000u), 1.0f);
  pPen_->SetLineJoin(LineJoinRound);
  pPen_->SetStartCap(LineCapFlat);
  pPen_->SetEndCap(LineCapFlat);
  pFillBrush_ = new SolidBrush(Color(0xFFFFFFFFu));
  pTextBrush_ = new SolidBrush(Color(0xFFFFFFFFu));
  pFontFamily_ = new FontFamily(kDefaultFamily);
  if (!pFontFamily_->IsAvailable()) {
    delete pFontFamily_;
    // GenericSansSerif returns a family shared by the library, so a clone is taken that the
    // destructor may delete.
    pFontFamily_ = FontFamily::GenericSansSerif()->Clone();
  }
  pFont_ = new Font(pFontFamily_, 10.0f, FontStyleRegular, UnitPoint);
}

KyDrawingSurface::~KyDrawingSurface() {
  delete pGraphics_;
  delete pFontFamily_;
  delete pFont_;
  delete pPen_;
  delete pFillBrush_;
  delete pTextBrush_;
  delete pStringFormat_;
  // Last, because GDI+ objects must be gone before GDI+ is shut down.
  if (!bKeepGdiplus_) GdiplusShutdown(nGdiplusToken_);
}

// A new Graphics starts with the GDI+ default modes, so both attach methods call this. The text
// hint comes from bAntiAliasText_, which outlives the target.
void KyDrawingSurface::ApplyGraphicsSettings() {
  if (!pGraphics_) return;
  pGraphics_->SetSmoothingMode(SmoothingModeHighQuality);
  pGraphics_->SetTextRenderingHint(bAntiAliasText_ ? TextRenderingHintAntiAlias : TextRenderingHintAntiAliasGridFit);
  pGraphics_->SetInterpolationMode(InterpolationModeNearestNeighbor);
}

void KyDrawingSurface::AttachDc(HDC hdc) {
  delete pGraphics_;
  pGraphics_ = new Graphics(hdc);
  ApplyGraphicsSettings();
}

// Null is accepted: it deletes the current graphics and leaves the surface detached.
void KyDrawingSurface::AttachGraphics(Graphics* graphics) {
  // Attaching the graphics already held must not delete it.
  if (graphics != pGraphics_) {
    delete pGraphics_;
    pGraphics_ = graphics;
  }
  ApplyGraphicsSettings();
}

HDC KyDrawingSurface::GetHdc() const { return pGraphics_ ? pGraphics_->GetHDC() : nullptr; }

// Caps and joins are not touched, so square caps set by SetSquareCaps remain across later calls.
void KyDrawingSurface::SetPen(BYTE alpha, COLORREF color, float width, int dashStyle) {
  pPen_->SetWidth(width);
  pPen_->SetColor(ToArgb(alpha, color));
  pPen_->SetDashStyle(static_cast<DashStyle>(dashStyle));
}

void KyDrawingSurface::SetSquareCaps() {
  pPen_->SetStartCap(LineCapSquare);
  pPen_->SetEndCap(LineCapSquare);
}

void KyDrawingSurface::SetFillColor(BYTE alpha, COLORREF color) { pFillBrush_->SetColor(ToArgb(alpha, color)); }

void KyDrawingSurface::SetHollowFill() { pFillBrush_->SetColor(Color(0x00FFFFFFu)); }

void KyDrawingSurface::SetTextColor(BYTE alpha, COLORREF color) { pTextBrush_->SetColor(ToArgb(alpha, color)); }

// The flag is stored even without a target and takes effect at the next attach.
void KyDrawingSurface::SetAntiAliasText(bool on) {
  bAntiAliasText_ = on;
  if (pGraphics_) pGraphics_->SetTextRenderingHint(on ? TextRenderingHintAntiAlias : TextRenderingHintAntiAliasGridFit);
}

// Tries the requested family, then the fallback family, then the generic one. Each try builds a
// complete family and font pair, and the members are swapped only once the font is usable, so
// pFontFamily_ and pFont_ always match.
void KyDrawingSurface::SetFont(const WCHAR* family, float size, int style) {
  // The new objects are made before the old ones go, so a call that no font
  // can satisfy leaves the current font in place.
  const WCHAR* name = family;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto* newFamily = new FontFamily(name ? name : u"");
    auto* newFont = newFamily->IsAvailable() ? new Font(newFamily, size, style, UnitPixel) : nullptr;
    if (newFont && newFont->IsAvailable()) {
      delete pFontFamily_;
      delete pFont_;
      pFontFamily_ = newFamily;
      pFont_ = newFont;
      return;
    }
    delete newFont;
    delete newFamily;
    if (attempt == 0) {
      // The flag itself is cleared, so text stays grid-fitted after this call until
      // SetAntiAliasText turns it on again.
      if (bAntiAliasText_) {
        bAntiAliasText_ = false;
        if (pGraphics_) pGraphics_->SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
      }
      // Size 14 gains bold, 10 grows to 11, and 11.5 passes unchanged. The adjusted size and style
      // also apply to the generic family below.
      if (size > 12) style |= FontStyleBold;
      if (size < 11) size = 11;
      name = kFallbackFamily;
    }
  }
  // "돋움" is not installed either: the generic sans-serif family, once.
  FontFamily* generic = FontFamily::GenericSansSerif()->Clone();
  auto* font = new Font(generic, size, style, UnitPixel);
  if (!font->IsAvailable()) {
    delete font;
    delete generic;
    return;
  }
  delete pFontFamily_;
  delete pFont_;
  pFontFamily_ = generic;
  pFont_ = font;
}

void KyDrawingSurface::DrawLine(int x0, int y0, int x1, int y1) {
  if (pGraphics_) pGraphics_->DrawLine(pPen_, x0, y0, x1, y1);
}

void KyDrawingSurface::FillRect(int x0, int y0, int x1, int y1) {
  if (!pGraphics_) return;
  // GDI+ takes a corner and a positive size. For x0 = 30 and x1 = 10 the swap gives a left edge of
  // 10 and a width of 20.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  pGraphics_->FillRectangle(pFillBrush_, x0, y0, x1 - x0, y1 - y0);
}

void KyDrawingSurface::FrameRect(int x0, int y0, int x1, int y1) {
  if (!pGraphics_) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  pGraphics_->DrawRectangle(pPen_, x0, y0, x1 - x0, y1 - y0);
}

// Filled first, so the outline lies on top. The fill stops short of x1 and y1, while the outline
// runs along them.
void KyDrawingSurface::FillAndFrameRect(int x0, int y0, int x1, int y1) {
  FillRect(x0, y0, x1, y1);
  FrameRect(x0, y0, x1, y1);
}

// The arcs sit in boxes of side r, so the corner radius is r / 2. GDI+ joins each arc to the line
// before it: for x from 0 to 100 and r = 20, the top line ends at 80, the arc starts at 90, and
// the gap is bridged by a straight piece. The order runs clockwise from the top left, which keeps
// the outline a single figure.
void KyDrawingSurface::AddRoundRectPath(GraphicsPath* path, int x0, int y0, int x1, int y1, int r) const {
  path->AddLine(x0 + r, y0, x1 - r, y0);
  path->AddArc(x1 - r, y0, r, r, 270.0f, 90.0f);
  path->AddLine(x1, y0 + r, x1, y1 - r);
  path->AddArc(x1 - r, y1 - r, r, r, 0.0f, 90.0f);
  path->AddLine(x1 - r, y1, x0 + r, y1);
  path->AddArc(x0, y1 - r, r, r, 90.0f, 90.0f);
  path->AddLine(x0, y1 - r, x0, y0 + r);
  path->AddArc(x0, y0, r, r, 180.0f, 90.0f);
  path->CloseFigure();
}

void KyDrawingSurface::FillRoundRect(int x0, int y0, int x1, int y1, int r) {
  if (!pGraphics_) return;
  GraphicsPath path;
  AddRoundRectPath(&path, x0, y0, x1, y1, r);
  pGraphics_->FillPath(pFillBrush_, &path);
}

void KyDrawingSurface::FillAndFrameRoundRect(int x0, int y0, int x1, int y1, int r) {
  if (!pGraphics_) return;
  GraphicsPath path;
  AddRoundRectPath(&path, x0, y0, x1, y1, r);
  pGraphics_->FillPath(pFillBrush_, &path);
  pGraphics_->DrawPath(pPen_, &path);
}

void KyDrawingSurface::FillGradientEllipse(int x, int y, int w, int h, const Color& centre, const Color& surround) {
  if (!pGraphics_ || w <= 0 || h <= 0) return;
  GraphicsPath path;
  path.AddEllipse(x, y, w, h);
  PathGradientBrush brush(&path);
  // A third of the way in rather than half, which puts the centre colour towards the upper left.
  // In a 30 by 30 box at (0, 0) it lies at (10, 10).
  brush.SetCenterPoint(Point(x + w / 3, y + h / 3));
  brush.SetCenterColor(centre);
  // The count is passed by address because GDI+ writes back how many colours it used; a single one
  // colours the whole rim.
  INT count = 1;
  brush.SetSurroundColors(&surround, &count);
  pGraphics_->FillPath(&brush, &path);
}

void KyDrawingSurface::DrawText(const WCHAR* text, int x, int y, int alignment) {
  if (!pGraphics_ || !text) return;
  // Both alignments are set on each call, since the format is shared with DrawTextInRect, which
  // may have left others.
  pStringFormat_->SetAlignment(static_cast<StringAlignment>(alignment));
  pStringFormat_->SetLineAlignment(StringAlignmentCenter);
  // Length -1 makes GDI+ read up to the terminator.
  pGraphics_->DrawString(text, -1, pFont_, PointF(static_cast<REAL>(x), static_cast<REAL>(y)), pStringFormat_,
                         pTextBrush_);
}

void KyDrawingSurface::DrawTextInRect(const WCHAR* text, int x, int y, int width, int height, int alignment,
                                      int lineAlignment) {
  if (!pGraphics_ || !text) return;
  pStringFormat_->SetAlignment(static_cast<StringAlignment>(alignment));
  pStringFormat_->SetLineAlignment(static_cast<StringAlignment>(lineAlignment));
  pGraphics_->DrawString(text, -1, pFont_, RectF(REAL(x), REAL(y), REAL(width), REAL(height)), pStringFormat_,
                         pTextBrush_);
}

void KyDrawingSurface::DrawHaloText(const WCHAR* text, int x, int y, COLORREF textColor, COLORREF haloColor, BYTE alpha,
                                    int alignment) {
  // All eight neighbours, diagonals included, so the halo has no gaps at corners.
  static const int kOffsets[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  SetTextColor(alpha, haloColor);
  // The halo goes first, or it would cover the text. With alpha below 255 the overlapping copies
  // add up, so the halo is denser than one copy.
  for (const auto& d : kOffsets) DrawText(text, x + d[0], y + d[1], alignment);
  SetTextColor(alpha, textColor);
  DrawText(text, x, y, alignment);
}

bool KyDrawingSurface::MeasureText(const WCHAR* text, int* width, int* height) {
  // Text is measured the same with or without a target; a surface not yet
  // attached measures on a scratch bitmap.
  Bitmap scratch(1, 1, PixelFormat32bppARGB);
  Graphics scratchGraphics(&scratch);
  Graphics* g = pGraphics_;
  if (!g) {
    scratchGraphics.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    g = &scratchGraphics;
  }
  int length = 0;
  while (text && text[length]) ++length;
  // A format of its own, so the alignment left in pStringFormat_ by the last draw has no influence
  // here.
  StringFormat format(0, LANG_NEUTRAL);
  CharacterRange range(0, length);
  format.SetMeasurableCharacterRanges(1, &range);
  Region region;
  RectF bounds;
  // The layout box is far larger than ordinary labels, so they are not wrapped. If text is null or
  // the measuring fails, bounds stays empty and the result is width 3, height 0.
  if (text && g->MeasureCharacterRanges(text, length, pFont_, RectF(0, 0, 65536, 65536), &format, 1, &region) == Ok)
    region.GetBounds(&bounds, g);
  // A measured 41.6 by 15.8 gives 44 by 15. Either pointer may be null when the caller needs one
  // value.
  if (width) *width = static_cast<int>(bounds.Width + 3.0f);
  if (height) *height = static_cast<int>(bounds.Height);
  return true;
}

bool KyDrawingSurface::GetTextPathBounds(const WCHAR* text, Rect* bounds) {
  if (!bounds) return true;
  *bounds = Rect(0, 0, 0, 0);
  if (!text) return true;
  GraphicsPath path;
  // Uses the shared format: the layout box has no size, so the alignment set by the last text draw
  // decides on which side of the origin the outlines lie.
  path.AddString(text, -1, pFontFamily_, pFont_->GetStyle(), pFont_->GetSize(), Rect(0, 0, 0, 0), pStringFormat_);
  path.GetBounds(bounds);
  return true;
}

void KyDrawingSurface::DrawImage(int x, int y, Image* image) {
  if (pGraphics_ && image) pGraphics_->DrawImage(image, x, y);
}

void DrawImageWithAlpha(int x, int y, int w, int h, Image* image, float alpha, Graphics* graphics) {
  if (!image || !graphics || !std::isfinite(alpha)) return;
  ColorMatrix matrix{};
  // The identity matrix leaves colours as they are; entry [3][3] then scales alpha alone. With
  // 0.5, a pixel of alpha 200 is drawn with 100.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = alpha;
  ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
  // The source rectangle is the full image in pixels, so it is stretched to w by h whatever its
  // own size.
  graphics->DrawImage(image, Rect(x, y, w, h), 0, 0, static_cast<INT>(image->GetWidth()),
                      static_cast<INT>(image->GetHeight()), UnitPixel, &attributes);
}
