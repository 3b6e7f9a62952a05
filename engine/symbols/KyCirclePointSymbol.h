// A round marker: filled with the surface's current fill brush and outlined
// with its current pen, so it shows the fill and line symbols applied before.
#pragma once

#include "engine/symbols/KyPointSymbol.h"

class KyCirclePointSymbol : public KyPointSymbol {
 public:
  explicit KyCirclePointSymbol(std::int32_t size) : KyPointSymbol(kCircle), nSize_(size) {}

  KyCirclePointSymbol* Clone() const override { return new KyCirclePointSymbol(nSize_); }
  // The circle of diameter size centred on the point's pixel (rounded half
  // away from zero), its box starting size / 2 (integer half) up and left.
  void Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper* scratch,
            const bool* abort) override;
  void SetSize(std::int32_t size) override { nSize_ = size; }
  std::int32_t GetSize() const override { return nSize_; }
  // Size = other's GetSize, whatever its kind (an image gives its width).
  void CopyFrom(const KyPointSymbol* other) override;

 private:
  std::int32_t nSize_;  // diameter in pixels; stored as given
};
