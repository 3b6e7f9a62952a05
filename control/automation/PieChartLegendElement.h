// PieChartLegendElement: the key of a chart layer's definition.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KyPieChartLegendElement.h"

class PieChartLegendElement
    : public KyLegendElementObject<PieChartLegendElement, IPieChartLegendElement, KyPieChartLegendElement> {
 public:
  PieChartLegendElement() : KyLegendElementObject(new KyPieChartLegendElement("")) {}

  // The layer behind a chart-layer object of ours; any other object (or
  // null) unbinds the key.
  HRESULT SetChartLayer(IChartLayer* pLayer) override;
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
