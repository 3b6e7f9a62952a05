// A point symbol that counts its destructions, to show who deletes it.
#pragma once

#include <cstdint>

#include "engine/symbols/KyPointSymbol.h"

class KyCountingPointSymbol : public KyPointSymbol {
 public:
  explicit KyCountingPointSymbol(int* deletions) : KyPointSymbol(kCircle), pDeletions_(deletions) {}
  ~KyCountingPointSymbol() override { ++*pDeletions_; }
  // The clone shares the original's counter, so destroying both adds two. The int must outlive the
  // symbol and its clones, and the pointer may not be null, because the destructor writes through
  // it.
  KyCountingPointSymbol* Clone() const override { return new KyCountingPointSymbol(pDeletions_); }
  void Draw(KyDrawingSurface*, double, double, const KyViewTransform*, KyClipper*, const bool*) override {}
  void SetSize(std::int32_t) override {}
  std::int32_t GetSize() const override { return 0; }
  void CopyFrom(const KyPointSymbol*) override {}

 private:
  int* pDeletions_;
};
