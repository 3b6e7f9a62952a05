// The renderer's layer drawers, exactly one per layer type 0 to 5. The
// redraw request hands every visible layer to DrawLayer.
#pragma once

#include "engine/drawers/KyLayerDrawerMap.h"

class KyClipper;
class KyDrawingSurface;
class KyExtrusionDrawQueue;
class KyGraphicLayerDrawer;
class KyViewTransform;

class KyLayerDrawerSet {
 public:
  // pointBuffer: the renderer's clipper; queue: the 3D pass's draw queue;
  // neither is owned.
  KyLayerDrawerSet(KyClipper* pointBuffer, KyExtrusionDrawQueue* queue);
  KyLayerDrawerSet(const KyLayerDrawerSet&) = delete;
  KyLayerDrawerSet& operator=(const KyLayerDrawerSet&) = delete;

  // The drawer of the layer's type draws it; a layer of no known type draws
  // nothing.
  void DrawLayer(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort);

  const KyLayerDrawerMap& GetDrawerMap() const { return mapDrawers_; }
  // The graphic-layer drawer (also in the map), whose element painters draw
  // shape resources.
  KyGraphicLayerDrawer* GetGraphicDrawer() const { return pGraphicDrawer_; }

 private:
  KyLayerDrawerMap mapDrawers_;
  KyGraphicLayerDrawer* pGraphicDrawer_;  // in mapDrawers_
};
