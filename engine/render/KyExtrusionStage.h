// Seam for the 3D theme pass: after the layers and before the labels the
// renderer has it paint the blocks the shape drawer's 3D theme queued during
// the redraw. The pass implements it once it is built; until then the
// renderer has none, and the queue (which the renderer owns and empties at
// the start of every redraw) is not painted.
#pragma once

class KyDrawingSurface;
class KyExtrusionDrawQueue;
class KyViewTransform;

class KyExtrusionStage {
 public:
  // Paints the queued blocks; called also after an abort, and checks the
  // flag itself. Rendering thread.
  virtual void Draw(const KyExtrusionDrawQueue* queue, KyDrawingSurface* surface, const KyViewTransform* view,
                    const bool* abort, double scale) = 0;

 protected:
  ~KyExtrusionStage() = default;
};
