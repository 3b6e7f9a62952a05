// The 3D pass: after the last layer, the blocks the 3D theme queued during
// the redraw, painted north to south so nearer blocks cover farther ones.
// Rendering thread only.
#pragma once

#include <memory>

#include "engine/render/KyExtrusionStage.h"

class KyClipper;
class KyExtrusionPainter;

class KyExtrusionPass final : public KyExtrusionStage {
 public:
  // scratch: the renderer's shared point buffer, not owned.
  explicit KyExtrusionPass(KyClipper* scratch);
  ~KyExtrusionPass();
  KyExtrusionPass(const KyExtrusionPass&) = delete;
  KyExtrusionPass& operator=(const KyExtrusionPass&) = delete;

  // Every record in queue order until the flag is raised.
  void Draw(const KyExtrusionDrawQueue* queue, KyDrawingSurface* surface, const KyViewTransform* view,
            const bool* abort, double scale) override;

 private:
  KyClipper* pScratch_;
  std::unique_ptr<KyExtrusionPainter> pPainter_;
};
