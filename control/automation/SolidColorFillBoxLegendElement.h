// SolidColorFillBoxLegendElement: a colour key, 24 x 24 when new. Its symbols
// are handed out borrowed, editing the element's own.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KySolidColorFillBoxLegendElement.h"

// Sizes pass straight through the base's Get and Put, while the symbols need wrapper objects and
// so have bodies of their own in the .cpp.
class SolidColorFillBoxLegendElement
    : public KyLegendElementObject<SolidColorFillBoxLegendElement, ISolidColorFillBoxLegendElement,
                                   KySolidColorFillBoxLegendElement> {
 public:
  // Hands a newly made element to the base, so an object a client creates has a box to work on
  // from the start.
  SolidColorFillBoxLegendElement();

  HRESULT get_FillSymbol(IFillSymbol** pVal) override;
  HRESULT get_LineSymbol(ILineSymbol** pVal) override;
  HRESULT get_Width(LONG* pVal) override {
    return Get(pVal, [](const auto& e) { return e.GetWidth(); });
  }
  HRESULT put_Width(LONG newVal) override {
    return Put([&](auto& e) { e.SetWidth(newVal); });
  }
  HRESULT get_Height(LONG* pVal) override {
    return Get(pVal, [](const auto& e) { return e.GetHeight(); });
  }
  HRESULT put_Height(LONG newVal) override {
    return Put([&](auto& e) { e.SetHeight(newVal); });
  }
};
