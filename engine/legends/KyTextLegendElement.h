// A line of text in its text style; its size is the measured text.
#pragma once

#include <memory>
#include <string>

#include "engine/legends/KyLegendElement.h"
#include "engine/symbols/KyTextSymbol.h"
#include "platform/kernel/WinTypes.h"

class KyTextLegendElement : public KyLegendElement {
 public:
  // UTF-16 units kept of the text, terminator included; longer texts are cut.
  static constexpr int kTextChars = 80;

  explicit KyTextLegendElement(const std::string& name);

  void UpdateSize(KyDrawingSurface* surface) override;
  void Draw(KyDrawingSurface* surface) override;
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override {
    LayoutConfigured(x, y, outWidth, outHeight);
  }
  void Arrange() override {}

  // 8-bit text in the engine code page.
  void SetText(const std::string& text);
  const std::string& GetText() const { return strText_; }
  const WCHAR* GetWideText() const { return szText_; }
  void SetVerticalCenter(bool on) { bVerticalCenter_ = on; }
  bool GetVerticalCenter() const { return bVerticalCenter_; }
  void SetHorizontalCenter(bool on) { bHorizontalCenter_ = on; }
  bool GetHorizontalCenter() const { return bHorizontalCenter_; }
  KyTextSymbol* GetTextSymbol() const { return pTextSymbol_.get(); }

 private:
  std::unique_ptr<KyTextSymbol> pTextSymbol_;
  std::string strText_;
  WCHAR szText_[kTextChars] = {};
  bool bVerticalCenter_ = true;
  bool bHorizontalCenter_ = false;
};
