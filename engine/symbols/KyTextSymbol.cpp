/*
 * Paints text on a drawing surface, either at a point or character by character along a polyline.
 * Apply has to come before the draw calls, since glyph paths are built from the surface's current
 * font and not from the symbol's own fields. DrawText hands plain text to the surface; other text
 * becomes a path centred on the origin, which PaintPath moves, turns and paints in layers.
 * DrawTextAlongLine finds its start with PointAtPolylineLength, then steps toward the first vertex
 * with FindPolylinePointAtDistance, painting one glyph per step through the same PaintPath.
 */
#include "engine/symbols/KyTextSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "platform/kernel/CodePage.h"

namespace {

using Gdiplus::GraphicsPath;

// Pixel results are kept where 32-bit arithmetic on them cannot overflow.
constexpr double kMaxPixel = 1073741823.0;

// Casting a double outside the 32-bit range is undefined, so the limits are tested first, negated
// so that NaN is caught as well. Inside the range 2.9 gives 2 and -2.9 gives -2.
std::int32_t ClampToPixel(double v) {
  if (!(v < kMaxPixel)) return static_cast<std::int32_t>(kMaxPixel);  // NaN too
  if (!(v > -kMaxPixel)) return static_cast<std::int32_t>(-kMaxPixel);
  return static_cast<std::int32_t>(v);  // truncation toward zero
}

Gdiplus::Color ToColor(std::uint8_t alpha, COLORREF c) {
  return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Centred on the origin: alignment and line alignment both centre.
std::unique_ptr<Gdiplus::StringFormat> MakeCentredFormat() {
  auto format = std::make_unique<Gdiplus::StringFormat>();
  format->SetAlignment(Gdiplus::StringAlignmentCenter);
  format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
  return format;
}

// The glyph outlines of text[0, length) in the surface's family at the size
// and style of its current font, centred on the origin.
std::unique_ptr<GraphicsPath> MakeTextPath(KyDrawingSurface* surface, const WCHAR* text, int length,
                                           const Gdiplus::StringFormat* format) {
  auto path = std::make_unique<GraphicsPath>(Gdiplus::FillModeAlternate);
  const Gdiplus::Font* font = surface->GetFont();
  const Gdiplus::FontFamily* family = surface->GetFontFamily();
  // Without a font or family the path stays empty: its bounds have no size and painting it shows
  // nothing.
  if (font && family)
    path->AddString(text, length, family, font->GetStyle(), font->GetSize(), Gdiplus::Rect(0, 0, 0, 0), format);
  return path;
}

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Start and length in UTF-16 units of each character (a surrogate pair is one).
std::vector<std::pair<int, int>> SplitCharacters(const WCHAR* text) {
  std::vector<std::pair<int, int>> chars;
  for (int i = 0; text[i] != 0;) {
    // Reading text[i + 1] stays in bounds, as text[i] is not the terminator. A lone surrogate
    // counts as one character; "A" followed by a pair gives (0, 1) and (1, 2).
    const int n = (IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) ? 2 : 1;
    chars.emplace_back(i, n);
    i += n;
  }
  return chars;
}

double SegmentLength(const KyPoint2D& a, const KyPoint2D& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

KyTextSymbol::KyTextSymbol() {
  static constexpr char16_t kDefaultFace[] = u"굴림";
  std::memset(szFaceName_, 0, sizeof szFaceName_);
  // sizeof counts the literal's terminator too, so the copied name ends properly.
  std::memcpy(szFaceName_, kDefaultFace, sizeof kDefaultFace);
}

void KyTextSymbol::Apply(KyDrawingSurface* surface) {
  if (!surface) return;
  // Plain text without an outline relies on this colour; path text takes its colour from the
  // fields while painting.
  surface->SetTextColor(nAlpha_, clrText_);
  surface->SetFont(szFaceName_, static_cast<float>(nSize_), nStyle_);
}

void KyTextSymbol::Restore(KyDrawingSurface*) {}

KyTextSymbol* KyTextSymbol::Clone() const { return new KyTextSymbol(*this); }

// Converts into a zeroed local buffer and copies only on success, so a refused name leaves the old
// one in place. An empty name is accepted and clears the face.
bool KyTextSymbol::SetFontName(const std::string& name) {
  if (name.size() > kMaxFaceBytes) return false;
  WCHAR face[kFaceChars] = {};
  if (!name.empty()) {
    const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    // One unit is held back for the terminator, which the conversion does not write because it is
    // given an explicit length.
    if (n <= 0 || n > kFaceChars - 1) return false;
    if (MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), face, kFaceChars - 1) != n)
      return false;
  }
  std::memcpy(szFaceName_, face, sizeof face);
  return true;
}

std::string KyTextSymbol::GetFontName() const {
  int units = 0;
  while (units < kFaceChars - 1 && szFaceName_[units] != 0) ++units;
  if (units == 0) return std::string();
  // Characters the ANSI code page lacks are replaced during conversion, so the result can differ
  // from the stored face name.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, szFaceName_, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<std::size_t>(bytes), '\0');
  const int written = WideCharToMultiByte(CP_ACP, 0, szFaceName_, units, out.data(), bytes, nullptr, nullptr);
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

// Plain text ignores angle, shadow and glow. The path branch honours them, but its bounds are
// measured before rotation, so the box stays upright while the text turns.
void KyTextSymbol::DrawText(KyDrawingSurface* surface, std::int32_t x, std::int32_t y, const WCHAR* text,
                            double angle) {
  if (!surface || !text || text[0] == 0) return;
  const bool wantBox = bBox_;
  const bool wantUnits = nWidthUnit_ != 0 || nHeightUnit_ != 0;
  double xOffset = nOffsetX_;
  double yOffset = nOffsetY_;

  // Offsets by units and the box both follow the text's ink bounds.
  auto placeByBounds = [&](const Gdiplus::Rect& bounds) {
    const std::int32_t w = bounds.Width;
    const std::int32_t h = bounds.Height;
    // Runs before the box is placed so that the box moves along: with a width unit of 1, text 40
    // pixels wide shifts by 40.
    if (wantUnits) {
      xOffset += static_cast<double>(nWidthUnit_) * w;
      yOffset += static_cast<double>(nHeightUnit_) * h;
    }
    if (wantBox) {
      // The rectangle is left, top, width, height, centred with an integer half: 41 wide at x =
      // 100 without offsets starts at 100 - 20 = 80. It is drawn here, ahead of the text, so the
      // text lies on top.
      const std::int32_t rect[4] = {ClampToPixel(static_cast<double>(nBoxOffsetX_) - w / 2 + x + ClampToPixel(xOffset)),
                                    ClampToPixel(static_cast<double>(nBoxOffsetY_) - h / 2 + y + ClampToPixel(yOffset)),
                                    w, h};
      DrawTextBox(surface, rect);
    }
  };

  if (bPlainText_) {
    if (wantBox || wantUnits) {
      Gdiplus::Rect bounds;
      surface->GetTextPathBounds(text, &bounds);
      placeByBounds(bounds);
    }
    // The offset is truncated on its own first, just as for the box, so both shift by the same
    // whole pixels.
    const std::int32_t tx = ClampToPixel(x + static_cast<double>(ClampToPixel(xOffset)));
    const std::int32_t ty = ClampToPixel(y + static_cast<double>(ClampToPixel(yOffset)));
    if (bOutline_)
      surface->DrawHaloText(text, tx, ty, clrText_, clrOutline_, nAlpha_, Gdiplus::StringAlignmentCenter);
    else
      surface->DrawText(text, tx, ty, Gdiplus::StringAlignmentCenter);
    return;
  }

  const auto format = MakeCentredFormat();
  const auto path = MakeTextPath(surface, text, -1, format.get());
  if (wantBox || wantUnits) {
    Gdiplus::Rect bounds;
    path->GetBounds(&bounds);
    placeByBounds(bounds);
  }
  PaintPath(surface, path.get(), ClampToPixel(x + static_cast<double>(ClampToPixel(xOffset))),
            ClampToPixel(y + static_cast<double>(ClampToPixel(yOffset))), static_cast<float>(angle));
}

// rect holds left, top, width and height. The right edge starts from the already widened left,
// hence twice the margin: left 80, width 41 and margin 4 give 76 and 76 + 41 + 8 = 125.
void KyTextSymbol::DrawTextBox(KyDrawingSurface* surface, const std::int32_t rect[4]) {
  if (!surface || !rect) return;
  const std::int32_t l = ClampToPixel(static_cast<double>(rect[0]) - nBoxMarginX_);
  const std::int32_t t = ClampToPixel(static_cast<double>(rect[1]) - nBoxMarginY_);
  const std::int32_t r = ClampToPixel(static_cast<double>(l) + rect[2] + 2.0 * nBoxMarginX_);
  const std::int32_t b = ClampToPixel(static_cast<double>(t) + rect[3] + 2.0 * nBoxMarginY_);
  if (bBoxShadow_) {
    const std::int32_t d = nBoxShadowDepth_;
    // Four faint fills, each one pixel off the depth, overlap into a soft edge: depth 3 shifts
    // them by (2, 3), (4, 3), (3, 2) and (3, 4). Their opacity is fixed and does not follow
    // nAlpha_.
    surface->SetFillColor(40, clrBoxShadow_);
    static constexpr int kShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : kShifts) {
      const double dx = static_cast<double>(d) + s[0];
      const double dy = static_cast<double>(d) + s[1];
      surface->FillRoundRect(ClampToPixel(l + dx), ClampToPixel(t + dy), ClampToPixel(r + dx), ClampToPixel(b + dy),
                             nBoxRadius_);
    }
  }
  // Follows the shadow, both to cover it and to replace the fill colour it left on the surface.
  surface->SetFillColor(nAlpha_, clrBoxFill_);
  surface->SetPen(nAlpha_, clrBoxLine_, static_cast<float>(nBoxLineWidth_), Gdiplus::DashStyleSolid);
  surface->FillAndFrameRoundRect(l, t, r, b, nBoxRadius_);
}

void KyTextSymbol::PaintPath(KyDrawingSurface* surface, const GraphicsPath* path, std::int32_t x, std::int32_t y,
                             float angle) const {
  if (!surface->GetGraphics()) return;
  // Transforms a copy, because DrawTextAlongLine paints the same glyph path again at other places.
  std::unique_ptr<GraphicsPath> placed(path->Clone());
  Gdiplus::Matrix matrix;
  matrix.Translate(static_cast<float>(x), static_cast<float>(y));
  if (angle != 0.0f) matrix.Rotate(angle);  // prepended: rotation about the origin comes first
  placed->Transform(&matrix);
  // Back to front: each layer covers parts of the one before, so the order decides what stays
  // visible.
  DrawPathShadow(surface, placed.get());
  DrawPathGlow(surface, placed.get());
  OutlineTransformedPath(surface, placed.get());
  FillTransformedPath(surface, placed.get());
}

void KyTextSymbol::DrawPathShadow(KyDrawingSurface* surface, const GraphicsPath* path) const {
  if (!bShadow_) return;
  Gdiplus::SolidBrush brush(ToColor(static_cast<std::uint8_t>(nAlpha_ / 6), clrShadow_));
  const float d = static_cast<float>(nShadowDepth_);
  // Four overlapping copies down and to the right: a soft edge.
  const float offsets[4][2] = {{d, d + 1}, {d + 1, d}, {d, d - 1}, {d - 1, d}};
  for (const auto& o : offsets) {
    std::unique_ptr<GraphicsPath> copy(path->Clone());
    Gdiplus::Matrix shift(1, 0, 0, 1, o[0], o[1]);
    copy->Transform(&shift);
    surface->GetGraphics()->FillPath(&brush, copy.get());
  }
}

void KyTextSymbol::DrawPathGlow(KyDrawingSurface* surface, const GraphicsPath* path) const {
  if (!bGlow_) return;
  // At least 2, which also keeps the division below from dividing by zero.
  const std::int64_t range = std::max<std::int32_t>(nGlowRange_, 2);
  const std::int64_t step = nAlpha_ / range;
  // Strokes of widths 1, 3, 5 ... up to the range, narrowest and most opaque
  // first. When step is 0 every stroke is opaque and the widest covers the
  // rest, so it alone is drawn (a huge range must not mean a huge loop).
  std::int64_t first = 1;
  // Takes the largest odd width within the range, 299 for 300. A step of 0 means the range exceeds
  // nAlpha_.
  if (step == 0) first = (range % 2 == 1) ? range : range - 1;
  Gdiplus::Pen pen(ToColor(255, clrGlow_), 1.0f);
  pen.SetLineJoin(Gdiplus::LineJoinRound);
  for (std::int64_t s = first; s <= range; s += 2) {
    // With nAlpha_ 255 and range 10 the step is 25, so widths 1, 3, 5, 7, 9 get opacities 255,
    // 205, 155, 105, 55.
    pen.SetColor(ToColor(static_cast<std::uint8_t>(255 - (((s - 1) * step) % 256)), clrGlow_));
    pen.SetWidth(static_cast<float>(s));
    surface->GetGraphics()->DrawPath(&pen, path);
  }
}

void KyTextSymbol::OutlineTransformedPath(KyDrawingSurface* surface, const GraphicsPath* path) const {
  if (!bOutline_) return;
  // The stroke is centred on the glyph edge; the fill painted afterwards covers its inner half.
  Gdiplus::Pen pen(ToColor(nAlpha_, clrOutline_), static_cast<float>(nOutlineWidth_));
  pen.SetLineJoin(Gdiplus::LineJoinRound);
  surface->GetGraphics()->DrawPath(&pen, path);
}

void KyTextSymbol::FillTransformedPath(KyDrawingSurface* surface, const GraphicsPath* path) const {
  Gdiplus::SolidBrush brush(ToColor(nAlpha_, clrText_));
  surface->GetGraphics()->FillPath(&brush, path);
}

// Walks the segments until their summed length reaches distance, then interpolates back within the
// last one. On (0,0), (10,0), (10,10) a distance of 15 stops in segment 1 with 20 summed, so along
// is 5 and the point (10, 5). False, outputs untouched, when the line is shorter. point and
// segment must not be null.
bool PointAtPolylineLength(const KyPoint2D* points, std::int32_t count, KyPoint2D* point, std::int32_t* segment,
                           double distance) {
  if (!points || count < 2) return false;
  double running = 0.0;
  for (std::int32_t j = 0; j + 1 < count; ++j) {
    const double length = SegmentLength(points[j], points[j + 1]);
    running += length;
    if (running >= distance) {
      const double along = length - (running - distance);
      const double f = length > 0.0 ? along / length : 0.0;
      point->x = points[j].x + f * (points[j + 1].x - points[j].x);
      point->y = points[j].y + f * (points[j + 1].y - points[j].y);
      *segment = j;
      return true;
    }
  }
  return false;
}

// Searches from startSegment back to the first for a point at straight-line distance radius from
// centre. points must reach startSegment + 1, since no count is passed to check it.
bool FindPolylinePointAtDistance(const KyPoint2D* points, const KyPoint2D& centre, std::int32_t startSegment,
                                 KyPoint2D* point, std::int32_t* segment, double radius) {
  if (!points) return false;
  for (std::int32_t k = startSegment; k >= 0; --k) {
    const KyPoint2D& p1 = points[k + 1];  // t = 0
    const KyPoint2D& p0 = points[k];      // t = 1
    const double ex = p0.x - p1.x;
    const double ey = p0.y - p1.y;
    const double a = ex * ex + ey * ey;
    if (!(a > 0.0)) continue;  // a segment without length crosses nothing
    const double fx = p1.x - centre.x;
    const double fy = p1.y - centre.y;
    const double b = fx * ex + fy * ey;
    const double c = fx * fx + fy * fy - radius * radius;
    const double disc = b * b - a * c;
    if (disc < 0.0) continue;
    // The larger root is the crossing nearer the first vertex, which keeps the walk going one way.
    // For (0,0) to (10,0), centre (8,0) and radius 3: a = 100, b = -20, c = -5, so t = (30 + 20) /
    // 100 = 0.5 and x = 5. Outside 0 to 1 the crossing misses this segment and the previous one is
    // tried.
    const double t = (std::sqrt(disc) - b) / a;
    if (t >= 0.0 && t <= 1.0) {
      point->x = p1.x + t * ex;
      point->y = p1.y + t * ey;
      *segment = k;
      return true;
    }
  }
  return false;
}

// Lays the characters in text order from a start point toward the first vertex, so the text runs
// against the order of the points.
void KyTextSymbol::DrawTextAlongLine(KyDrawingSurface* surface, const KyPoint2D* points, std::int32_t count,
                                     const WCHAR* text, bool repeat, std::int32_t charSpacing, std::int32_t repeatGap) {
  if (!surface || !points || count < 2 || !text || text[0] == 0 || !surface->GetGraphics()) return;
  const auto format = MakeCentredFormat();

  Gdiplus::Rect whole;
  MakeTextPath(surface, text, -1, format.get())->GetBounds(&whole);

  // Arc length from the first vertex to each vertex, to tell progress.
  std::vector<double> along(static_cast<std::size_t>(count), 0.0);
  for (std::int32_t j = 1; j < count; ++j) along[j] = along[j - 1] + SegmentLength(points[j - 1], points[j]);
  const double lineLength = along[count - 1];
  auto position = [&](const KyPoint2D& p, std::int32_t seg) { return along[seg] + SegmentLength(points[seg], p); };

  // Each character's path and advance, made once for all the copies.
  struct Glyph {
    std::unique_ptr<GraphicsPath> path;
    double advance;
  };
  std::vector<Glyph> glyphs;
  for (const auto& [start, length] : SplitCharacters(text)) {
    Glyph g{MakeTextPath(surface, text + start, length, format.get()), 0.0};
    Gdiplus::Rect bounds;
    g.path->GetBounds(&bounds);
    double width = bounds.Width;
    if (width <= 0) {
      // A blank has no outline; without its own advance the words of a
      // name would run together along the line.
      Gdiplus::RectF cell;
      if (surface->GetFont() &&
          surface->GetGraphics()->MeasureString(text + start, length, surface->GetFont(), Gdiplus::PointF(0, 0),
                                                Gdiplus::StringFormat::GenericTypographic(), &cell) == Gdiplus::Ok)
        width = std::floor(cell.Width);
    }
    // The step from one anchor to the next, measured as a chord: 12 pixels of ink with spacing 2
    // make 14.
    g.advance = width + charSpacing;
    glyphs.push_back(std::move(g));
  }

  // Repeated text starts at the last vertex; a single copy starts past the middle by half its
  // extent. A line of 200, text 80 wide and 4 glyphs with spacing 2 give 40 + 100 + 4 = 144.
  const double start = repeat ? lineLength
                              : static_cast<double>(whole.Width / 2) + lineLength / 2 +
                                    static_cast<double>((static_cast<std::int64_t>(glyphs.size()) * charSpacing) / 2);
  KyPoint2D anchor{};
  std::int32_t segment = 0;
  // A single copy too long for the line puts its start past the end, and nothing is drawn.
  if (!PointAtPolylineLength(points, count, &anchor, &segment, start)) return;

  for (;;) {
    const double passStart = position(anchor, segment);
    for (const Glyph& g : glyphs) {
      KyPoint2D next{};
      std::int32_t nextSegment = 0;
      // When the line runs out the walk ends at once, so a last copy can stop partway through its
      // text.
      if (!FindPolylinePointAtDistance(points, anchor, segment, &next, &nextSegment, g.advance)) return;
      // Glyph paths are centred on the origin, so each goes midway between its two anchors.
      KyPoint2D mid{(anchor.x + next.x) / 2, (anchor.y + next.y) / 2};
      const double chord = std::hypot(next.x - anchor.x, next.y - anchor.y);
      double angle = 0.0;
      // A shorter chord has no usable direction; the angle stays 0 and the division is avoided.
      if (chord >= 1e-6) {
        // The baseline runs from the anchor toward the next anchor.
        if (anchor.x <= next.x)
          angle = std::asin(std::clamp((next.y - anchor.y) / chord, -1.0, 1.0)) * 180 / 3.141592;
        else
          angle = std::asin(std::clamp((anchor.y - next.y) / chord, -1.0, 1.0)) * 180 / 3.141592 - 180;
      }
      // ClampToPixel truncates toward zero; taking 1 off first puts -0.5 on pixel -1 instead of 0
      // when there is no offset.
      if (mid.x < 0) mid.x -= 1;
      if (mid.y < 0) mid.y -= 1;
      PaintPath(surface, g.path.get(), ClampToPixel(nOffsetX_ + mid.x), ClampToPixel(nOffsetY_ + mid.y),
                static_cast<float>(angle));
      anchor = next;
      segment = nextSegment;
    }
    if (!repeat) return;
    KyPoint2D next{};
    std::int32_t nextSegment = 0;
    // The gap is stepped like a glyph's advance, from the end of the finished copy.
    if (!FindPolylinePointAtDistance(points, anchor, segment, &next, &nextSegment, repeatGap)) return;
    anchor = next;
    segment = nextSegment;
    // A copy that moved the anchor nowhere (blanks without spacing and no
    // gap) would be drawn again and again in one place.
    if (position(anchor, segment) >= passStart - 1e-9) return;
  }
}
