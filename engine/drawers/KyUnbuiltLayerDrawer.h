// Stands in the drawer set for a layer type whose drawer is not part of the
// engine yet (graphic, grid, chart, image and tile layers): such a layer
// draws nothing, and the first time one is handed over the log says so.
// Each is replaced in KyLayerDrawerSet's constructor by the type's own
// drawer.
#pragma once

#include <atomic>

#include "engine/drawers/KyLayerDrawer.h"

class KyUnbuiltLayerDrawer : public KyLayerDrawer {
 public:
  KyUnbuiltLayerDrawer(KyClipper* pointBuffer, std::int32_t layerType) : KyLayerDrawer(pointBuffer, layerType) {}

  // Draws nothing; logs "Layer(<name>) not drawn: no drawer for layer type
  // <type>" once per drawer.
  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;

 private:
  std::atomic<bool> bReported_{false};
};
