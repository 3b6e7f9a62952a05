// VerticalBarLegendElement: a separator line of a legend.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KyVerticalBarLegendElement.h"

// Keeps no width of its own: both accessors hand a lambda to the base's Get or Put, which supply
// the engine element it works on, and newVal is passed to SetLineWidth as given.
class VerticalBarLegendElement
    : public KyLegendElementObject<VerticalBarLegendElement, IVerticalBarLegendElement, KyVerticalBarLegendElement> {
 public:
  VerticalBarLegendElement() : KyLegendElementObject(new KyVerticalBarLegendElement("")) {}

  HRESULT get_LineWidth(LONG* pVal) override {
    return Get(pVal, [](const auto& e) { return e.GetLineWidth(); });
  }
  HRESULT put_LineWidth(LONG newVal) override {
    return Put([&](auto& e) { e.SetLineWidth(newVal); });
  }
};
