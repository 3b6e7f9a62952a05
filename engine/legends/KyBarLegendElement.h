// A separator line across a legend: horizontal bars are as high as their
// line is wide, vertical bars as wide.
#pragma once

#include <memory>

#include "engine/legends/KyLegendElement.h"
#include "engine/symbols/KyLineSymbol.h"

class KyBarLegendElement : public KyLegendElement {
 public:
  void UpdateSize(KyDrawingSurface*) override {}
  void Draw(KyDrawingSurface* surface) override;
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override;
  void Arrange() override {}

  void SetLineWidth(std::int32_t width) { pLineSymbol_->SetWidth(width); }
  std::int32_t GetLineWidth() const { return pLineSymbol_->GetWidth(); }
  KyLineSymbol* GetLineSymbol() const { return pLineSymbol_.get(); }

 protected:
  KyBarLegendElement(const std::string& name, std::int32_t kind, bool horizontal);

 private:
  std::unique_ptr<KyLineSymbol> pLineSymbol_;
  bool bHorizontal_;
};
