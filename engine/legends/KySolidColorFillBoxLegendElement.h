// A filled and framed box, sized by the host: the colour key of a legend.
#pragma once

#include <memory>

#include "engine/legends/KyLegendElement.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"

class KySolidColorFillBoxLegendElement : public KyLegendElement {
 public:
  explicit KySolidColorFillBoxLegendElement(const std::string& name);

  void UpdateSize(KyDrawingSurface*) override {}
  void Draw(KyDrawingSurface* surface) override;
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override {
    LayoutConfigured(x, y, outWidth, outHeight);
  }
  void Arrange() override {}

  // Borrowed: the element keeps them.
  KyLineSymbol* GetLineSymbol() const { return pLineSymbol_.get(); }
  KyFillSymbol* GetFillSymbol() const { return pFillSymbol_.get(); }

 private:
  std::unique_ptr<KyLineSymbol> pLineSymbol_;
  std::unique_ptr<KyFillSymbol> pFillSymbol_;
};
