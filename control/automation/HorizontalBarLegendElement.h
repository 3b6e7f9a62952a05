// HorizontalBarLegendElement: a separator line of a legend.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KyHorizontalBarLegendElement.h"

// Supplies the shared base with a newly made engine element and reaches its line width through the
// base's Get and Put, each given a small function to run on that element; no range is checked
// here.
class HorizontalBarLegendElement : public KyLegendElementObject<HorizontalBarLegendElement, IHorizontalBarLegendElement,
                                                                KyHorizontalBarLegendElement> {
 public:
  HorizontalBarLegendElement() : KyLegendElementObject(new KyHorizontalBarLegendElement("")) {}

  HRESULT get_LineWidth(LONG* pVal) override {
    return Get(pVal, [](const auto& e) { return e.GetLineWidth(); });
  }
  HRESULT put_LineWidth(LONG newVal) override {
    return Put([&](auto& e) { e.SetLineWidth(newVal); });
  }
};
