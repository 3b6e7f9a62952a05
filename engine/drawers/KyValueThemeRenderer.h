// The renderer of the equal and similarity themes (one instance each): a
// feature takes the set whose value matches its field's text, else the
// layer's default set; a feature without an attribute row is not drawn.
// Features are culled against the exact view box.
#pragma once

#include "engine/drawers/KyThemeRenderer.h"

class KyValueThemeRenderer : public KyThemeRenderer {
 public:
  // themeType: kKyThemeEqual or kKyThemeSimilarity.
  explicit KyValueThemeRenderer(std::int32_t themeType);

  void Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
            KyClipper* pointBuffer) override;
};
