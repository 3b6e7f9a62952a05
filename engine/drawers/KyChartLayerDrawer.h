// The drawer of chart layers (type 3): the painter of the definition's chart
// type draws every figure; a layer without a definition draws nothing.
#pragma once

#include <memory>

#include "engine/drawers/KyLayerDrawer.h"

class KyChartPainterSet;

class KyChartLayerDrawer : public KyLayerDrawer {
 public:
  explicit KyChartLayerDrawer(KyClipper* pointBuffer);
  ~KyChartLayerDrawer() override;

  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;

  const KyChartPainterSet* GetPainterSet() const { return pPainterSet_.get(); }

 private:
  std::unique_ptr<KyChartPainterSet> pPainterSet_;
};
