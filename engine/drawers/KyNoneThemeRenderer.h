// The renderer of the none theme: every feature with the layer's default
// symbol set, applied once for the layer. Features are culled against a view
// box widened by 100 pixels on every side, so that a large point symbol or a
// wide line just beyond the edge still shows its part inside.
#pragma once

#include "engine/drawers/KyThemeRenderer.h"

class KyNoneThemeRenderer : public KyThemeRenderer {
 public:
  KyNoneThemeRenderer();

  void Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
            KyClipper* pointBuffer) override;
};
