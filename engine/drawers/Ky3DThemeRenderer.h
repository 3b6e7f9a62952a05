// The renderer of the 3D theme: paints nothing itself; it queues one record
// per polygon for the 3D pass, which draws the blocks of every layer after
// the last layer, north to south. Features are culled against the view box
// extended 100 pixels downwards, since a block rises above its footprint.
#pragma once

#include "engine/drawers/KyThemeRenderer.h"

class KyExtrusionDrawQueue;

class Ky3DThemeRenderer : public KyThemeRenderer {
 public:
  // queue: the 3D pass's draw queue, not owned; null queues nothing.
  explicit Ky3DThemeRenderer(KyExtrusionDrawQueue* queue);

  // Polygon layers with a height field only. A feature whose attribute row
  // cannot be loaded is queued at the weight itself as its height.
  void Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
            KyClipper* pointBuffer) override;

 private:
  KyExtrusionDrawQueue* pDrawQueue_;  // not owned
};
