// The drawer of shape layers (type 0): the renderer of the layer's theme
// walks its features and paints them, or, under a 3D theme, queues them for
// the 3D pass. Writes one log line as the layer starts and one as it ends.
#pragma once

#include "engine/drawers/KyLayerDrawer.h"

class KyExtrusionDrawQueue;
class KyThemeRendererSet;

class KyShapeMapLayerDrawer : public KyLayerDrawer {
 public:
  // queue: the 3D pass's draw queue, not owned.
  KyShapeMapLayerDrawer(KyClipper* pointBuffer, KyExtrusionDrawQueue* queue);
  ~KyShapeMapLayerDrawer() override;  // deletes the renderer set

  // A layer that is not a shape layer draws nothing.
  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;

  KyThemeRendererSet* GetRendererSet() const { return pRendererSet_; }

 private:
  KyThemeRendererSet* pRendererSet_;  // owned
};
