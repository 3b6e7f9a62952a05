/*
 * Stores stroke settings and turns them into the state of the surface's GDI+ pen. Setting a value
 * or a dash text only changes fields; the pen sees them at the next Apply, which sets up the pen
 * first and then refines it with caps and pattern.
 */
#include "engine/symbols/KyLineSymbol.h"

#include <cmath>
#include <cstdio>

#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyTextUtil.h"

KyLineSymbol::KyLineSymbol(COLORREF color, std::int32_t width, std::int32_t style, std::uint8_t alpha)
    : clrLine_(color), nWidth_(width), nStyle_(style), nAlpha_(alpha) {}

void KyLineSymbol::Apply(KyDrawingSurface* surface) {
  if (!surface) return;
  // The KyLineStyleEnum codes are the pen's dash styles of the same numbers.
  const int dashStyle = (nStyle_ >= Gdiplus::DashStyleDash && nStyle_ <= Gdiplus::DashStyleDashDotDot)
                            ? nStyle_
                            : Gdiplus::DashStyleSolid;
  // Goes before GetPen, because the caps and the pattern are added to the pen that these settings
  // prepare.
  surface->SetPen(nAlpha_, clrLine_, static_cast<float>(nWidth_), dashStyle);
  Gdiplus::Pen* pen = surface->GetPen();
  if (!pen) return;
  const Gdiplus::LineCap cap = bRoundingEnd_ ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat;
  pen->SetStartCap(cap);
  pen->SetEndCap(cap);
  if (vecDashPattern_.empty()) return;
  // A zero, negative or non-finite length is no pattern the pen can draw;
  // the style alone stays in force rather than a broken pen.
  for (float v : vecDashPattern_)
    if (!(std::isfinite(v) && v > 0.0f)) return;
  // GDI+ switches the pen to a custom dash style here, so a valid pattern overrides nStyle_.
  pen->SetDashPattern(vecDashPattern_.data(), static_cast<INT>(vecDashPattern_.size()));
}

void KyLineSymbol::Restore(KyDrawingSurface*) {}

KyLineSymbol* KyLineSymbol::Clone() const {
  KyLineSymbol* copy = new KyLineSymbol(clrLine_, nWidth_, nStyle_, nAlpha_);
  // The constructor takes only four settings; these two need copying by hand, here and in
  // CopyFrom.
  copy->vecDashPattern_ = vecDashPattern_;
  copy->bRoundingEnd_ = bRoundingEnd_;
  return copy;
}

void KyLineSymbol::CopyFrom(const KyLineSymbol* other) {
  if (!other || other == this) return;
  clrLine_ = other->clrLine_;
  nWidth_ = other->nWidth_;
  nStyle_ = other->nStyle_;
  nAlpha_ = other->nAlpha_;
  vecDashPattern_ = other->vecDashPattern_;
  bRoundingEnd_ = other->bRoundingEnd_;
}

bool KyLineSymbol::SetDashPattern(const std::string& text) {
  if (text.size() > kMaxDashText) return false;
  // Parsed aside and swapped in at the end: "3, 1" gives {3, 1}, and blanks alone give an empty
  // pattern.
  std::vector<float> pattern;
  std::size_t i = 0;
  const auto isSeparator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    pattern.push_back(static_cast<float>(KyParseDouble(text.substr(i, end - i).c_str())));
    i = end;
  }
  vecDashPattern_.swap(pattern);
  return true;
}

void KyLineSymbol::GetDashPattern(std::string* out) const {
  if (!out) return;
  out->clear();
  // Roomy enough for the largest float, which prints 39 digits before the point. Rounding to one
  // decimal turns 2.75 into 2.8.
  char piece[64];
  for (std::size_t i = 0; i < vecDashPattern_.size(); ++i) {
    std::snprintf(piece, sizeof piece, "%.1lf", static_cast<double>(vecDashPattern_[i]));
    if (i > 0) out->push_back(' ');
    out->append(piece);
  }
}
