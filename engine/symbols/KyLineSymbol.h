// How lines are stroked: colour, opacity, width, one of the five
// KyLineStyleEnum styles or a custom dash pattern, flat or round ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/symbols/KySymbol.h"
#include "platform/kernel/WinTypes.h"

class KyLineSymbol : public KySymbol {
 public:
  // Starts with no dash pattern and flat ends.
  KyLineSymbol(COLORREF color, std::int32_t width, std::int32_t style, std::uint8_t alpha);

  // The surface's pen takes the colour, width and style (an unknown style
  // draws solid), round or flat ends, and the dash pattern when there is one
  // whose lengths are all positive (others leave the pen on its style).
  void Apply(KyDrawingSurface* surface) override;
  void Restore(KyDrawingSurface* surface) override;
  // Copies every setting, the dash pattern and the round ends included, so a
  // copied element or selection draws like its original.
  KyLineSymbol* Clone() const override;
  void CopyFrom(const KyLineSymbol* other);

  // Longest dash text taken; a longer one is refused.
  static constexpr std::size_t kMaxDashText = 1023;
  // Replaces the pattern by the numbers of text, split at runs of blanks and
  // commas; a piece that is no number reads as 0 (and then keeps the pattern
  // off the pen). An empty text empties the pattern. False, pattern kept,
  // for a text longer than kMaxDashText.
  bool SetDashPattern(const std::string& text);
  // The values with one decimal each, separated by one blank; empty text for
  // no pattern.
  void GetDashPattern(std::string* out) const;
  const std::vector<float>& GetDashValues() const { return vecDashPattern_; }

  void SetColor(COLORREF color) { clrLine_ = color; }
  COLORREF GetColor() const { return clrLine_; }
  void SetWidth(std::int32_t width) { nWidth_ = width; }
  std::int32_t GetWidth() const { return nWidth_; }
  void SetStyle(std::int32_t style) { nStyle_ = style; }
  std::int32_t GetStyle() const { return nStyle_; }
  void SetAlpha(std::uint8_t alpha) { nAlpha_ = alpha; }
  std::uint8_t GetAlpha() const { return nAlpha_; }
  void SetRoundingEnd(bool round) { bRoundingEnd_ = round; }
  bool GetRoundingEnd() const { return bRoundingEnd_; }

 private:
  COLORREF clrLine_;
  std::int32_t nWidth_;  // pixels; not range-checked (the pen draws 0 or less as one pixel)
  std::int32_t nStyle_;  // KyLineStyleEnum: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; stored as given
  std::uint8_t nAlpha_;
  std::vector<float> vecDashPattern_;  // lengths in pen widths; empty: the style alone
  bool bRoundingEnd_ = false;          // round line caps instead of flat ones
};
