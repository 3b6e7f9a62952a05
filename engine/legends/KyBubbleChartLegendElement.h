// A chart key: the bubble key of a chart layer's definition: its largest and smallest bubble. The
// layer is only referenced; the legend manager forgets it when the layer goes.
#pragma once

#include "engine/legends/KyLegendElement.h"

class KyChartLayer;

class KyBubbleChartLegendElement : public KyLegendElement {
 public:
  explicit KyBubbleChartLegendElement(const std::string& name) : KyLegendElement(name, kBubbleChart) {}

  void UpdateSize(KyDrawingSurface*) override {}
  // Nothing without a layer, or with a layer of the other chart type or
  // without a definition.
  void Draw(KyDrawingSurface* surface) override;
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override {
    LayoutConfigured(x, y, outWidth, outHeight);
  }
  void Arrange() override {}

  void SetChartLayer(KyChartLayer* layer) { pChartLayer_ = layer; }
  KyChartLayer* GetChartLayer() const { return pChartLayer_; }

 private:
  KyChartLayer* pChartLayer_ = nullptr;  // not owned
};
