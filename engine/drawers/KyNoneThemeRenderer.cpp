/*
 * Draws every visible feature of a shape layer with the layer's default symbols. One geometry
 * painter, picked by the set's content kind, serves the whole walk, so symbols are applied once
 * and not per feature.
 */
#include "engine/drawers/KyNoneThemeRenderer.h"

#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyBandSpread.h"
#include "engine/drawers/KyGeometryPainter.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/themes/KyMapTheme.h"

namespace {
// How far beyond the window a feature's box may lie and still be drawn, pixels.
constexpr int kWidening = 100;
}  // namespace

KyNoneThemeRenderer::KyNoneThemeRenderer() : KyThemeRenderer(kKyThemeNone) {}

void KyNoneThemeRenderer::Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                               const bool* abort, KyClipper* pointBuffer) {
  if (!layer || !surface || !view) return;
  const KyFloatBox viewBox =
      ViewBox(view, -kWidening, -kWidening, view->GetScreenWidth() + kWidening, view->GetScreenHeight() + kWidening);
  const KyObjectSet* set = VisibleSet(layer, viewBox);
  if (!set) return;
  KySymbolSet* def = DefaultSet(layer);
  KyGeometryPainter* painter = FindPainter(static_cast<std::int32_t>(set->GetContentKind()));
  if (!def || !painter) return;
  def->Apply(surface);  // point, line, fill: once for the whole layer
  painter->SetSymbolSet(def);

  {
    // The block ends the spread's life before the painters are released below.
    const KyBandSpread spread(surface, set->GetCount(), set->GetContentKind(), abort);
    WalkFeatures(set, viewBox, abort, [&](KyShapeRow* feature) {
      // A feature whose geometry fails to load is skipped and the walk goes on.
      if (!feature->LoadGeometry()) return;
      painter->Draw(feature, surface, view, pointBuffer, abort);
      // Unloaded right after drawing, so geometry does not pile up over a large layer.
      feature->UnloadGeometry();
    });
  }
  ReleasePainters();
}
