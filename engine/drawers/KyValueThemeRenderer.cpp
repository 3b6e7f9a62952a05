/*
 * Draws a layer under a theme derived from the value base class, passing that theme's value field
 * to the inherited DrawClassified.
 */
#include "engine/drawers/KyValueThemeRenderer.h"

#include "engine/layers/KyShapeMapLayer.h"
#include "engine/themes/KyMapThemeValueBase.h"

KyValueThemeRenderer::KyValueThemeRenderer(std::int32_t themeType) : KyThemeRenderer(themeType) {}

void KyValueThemeRenderer::Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                const bool* abort, KyClipper* pointBuffer) {
  if (!layer || !surface || !view) return;
  // The cast is to the common base, so one class serves both theme types.
  const auto* theme = dynamic_cast<const KyMapThemeValueBase*>(layer->GetTheme());
  if (!theme) return;
  DrawClassified(layer, surface, view, abort, pointBuffer, theme->GetValueFieldIndex());
}
