// The renderer of the range theme: a feature takes the set of the first
// range holding its field's number (from <= value < to), else the layer's
// default set; a feature without an attribute row is not drawn. Features are
// culled against the exact view box.
#pragma once

#include "engine/drawers/KyThemeRenderer.h"

class KyRangeThemeRenderer : public KyThemeRenderer {
 public:
  KyRangeThemeRenderer();

  void Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
            KyClipper* pointBuffer) override;
};
