// How areas are filled: a colour with its opacity, or nothing at all.
#pragma once

#include <cstdint>

#include "engine/symbols/KySymbol.h"
#include "platform/kernel/WinTypes.h"

class KyFillSymbol : public KySymbol {
 public:
  KyFillSymbol(COLORREF color, std::uint8_t alpha, bool hollow);

  // Hollow: a brush that paints nothing; otherwise the colour at alpha.
  void Apply(KyDrawingSurface* surface) override;
  void Restore(KyDrawingSurface* surface) override;
  KyFillSymbol* Clone() const override;
  void CopyFrom(const KyFillSymbol* other);

  void SetColor(COLORREF color) { clrFill_ = color; }
  COLORREF GetColor() const { return clrFill_; }
  void SetAlpha(std::uint8_t alpha) { nAlpha_ = alpha; }
  std::uint8_t GetAlpha() const { return nAlpha_; }
  void SetHollow(bool hollow) { bHollow_ = hollow; }
  bool GetHollow() const { return bHollow_; }

 private:
  COLORREF clrFill_;
  std::uint8_t nAlpha_;  // 0 clear to 255 opaque
  bool bHollow_;         // nothing is filled
};
