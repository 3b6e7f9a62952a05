/*
 * Draws a layer under a range theme by handing DrawClassified the theme's value field; the
 * inherited walk does the rest.
 */
#include "engine/drawers/KyRangeThemeRenderer.h"

#include "engine/layers/KyShapeMapLayer.h"
#include "engine/themes/KyMapThemeRange.h"

KyRangeThemeRenderer::KyRangeThemeRenderer() : KyThemeRenderer(kKyThemeRange) {}

void KyRangeThemeRenderer::Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                const bool* abort, KyClipper* pointBuffer) {
  if (!layer || !surface || !view) return;
  // A layer whose theme is of another class, or missing, draws nothing.
  const auto* theme = dynamic_cast<const KyMapThemeRange*>(layer->GetTheme());
  if (!theme) return;
  DrawClassified(layer, surface, view, abort, pointBuffer, theme->GetValueFieldIndex());
}
