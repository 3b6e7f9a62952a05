/*
 * Holds what the theme renderers share: the painters by shape type, the culling boxes and the
 * classified draw. DrawClassified first settles everything that is the same for the whole layer,
 * then walks the features, and for each one loads its row, lets the theme choose a set, and loads,
 * paints and unloads the geometry. Painters keep the symbol set between calls, so it is set before
 * each feature and cleared after the walk.
 */
#include "engine/drawers/KyThemeRenderer.h"

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyBandSpread.h"
#include "engine/drawers/KyPointPainter.h"
#include "engine/drawers/KyPolygonPainter.h"
#include "engine/drawers/KyPolylinePainter.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "engine/themes/KyMapTheme.h"

KyThemeRenderer::KyThemeRenderer(std::int32_t themeType) : nThemeType_(themeType) {
  mapPainters_[kKyContentPoint] = new KyPointPainter();
  mapPainters_[kKyContentPolyline] = new KyPolylinePainter();
  mapPainters_[kKyContentPolygon] = new KyPolygonPainter();
  // A second point painter, not the one filed under 0: the destructor deletes every entry, and a
  // shared one would be deleted twice.
  mapPainters_[kKyContentMultiPoint] = new KyPointPainter();
}

KyThemeRenderer::~KyThemeRenderer() {
  for (auto& entry : mapPainters_) delete entry.second;
}

KyGeometryPainter* KyThemeRenderer::FindPainter(std::int32_t shapeType) const {
  const auto it = mapPainters_.find(shapeType);
  return it == mapPainters_.end() ? nullptr : it->second;
}

KyFloatBox KyThemeRenderer::ViewBox(const KyViewTransform* view, int left, int top, int right, int bottom) {
  KyFloatBox box;
  box.xmin = static_cast<float>(view->ScreenToWorldX(left));
  box.xmax = static_cast<float>(view->ScreenToWorldX(right));
  // Screen y grows downward: on a screen 600 high, row 600 gives ymin and row 0 gives ymax.
  box.ymin = static_cast<float>(view->ScreenToWorldY(bottom));
  box.ymax = static_cast<float>(view->ScreenToWorldY(top));
  return box;
}

KyObjectSet* KyThemeRenderer::VisibleSet(KyShapeMapLayer* layer, const KyFloatBox& viewBox) {
  KyMapAccess* access = layer->GetAccess();
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  // One test on the whole set's box spares the walk when the layer lies outside the view.
  if (!set || !Overlaps(set->GetBox(), viewBox)) return nullptr;
  return set;
}

KySymbolSet* KyThemeRenderer::DefaultSet(const KyShapeMapLayer* layer) {
  const KySymbolSetMap* sets = layer->GetSymbolSetMap();
  return sets ? sets->Find(0) : nullptr;
}

void KyThemeRenderer::ReleasePainters() {
  for (auto& entry : mapPainters_) entry.second->SetSymbolSet(nullptr);
}

void KyThemeRenderer::DrawClassified(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                     const bool* abort, KyClipper* pointBuffer, std::int32_t field) {
  const KyFloatBox viewBox = ViewBox(view, 0, 0, view->GetScreenWidth(), view->GetScreenHeight());
  const KyObjectSet* set = VisibleSet(layer, viewBox);
  if (!set) return;
  auto* access = dynamic_cast<KyShapeMapAccess*>(layer->GetAccess());
  KyAttributeTable* table = access ? access->GetAttributeTable() : nullptr;
  const KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  KyGeometryPainter* painter = FindPainter(static_cast<std::int32_t>(set->GetContentKind()));
  const KyMapTheme* theme = layer->GetTheme();
  if (field < 0 || !store || !painter || !theme) return;
  KySymbolSet* def = DefaultSet(layer);

  // A named local, so that it lives through the whole walk; a temporary would be gone at the
  // semicolon.
  const KyBandSpread spread(surface, set->GetCount(), set->GetContentKind(), abort);
  WalkFeatures(set, viewBox, abort, [&](KyShapeRow* feature) {
    const std::uint32_t id = feature->GetId();
    // The row must be loaded before FindRow reads it below, and each loaded row is released at the
    // end of the step, whether or not a set was chosen.
    if (!table->LoadRow(id)) return;  // a feature without its row is not drawn
    if (KySymbolSet* chosen = theme->ChooseSymbolSet(store->FindRow(id), def)) {
      painter->SetSymbolSet(chosen);
      chosen->Apply(surface);
      if (feature->LoadGeometry()) {
        painter->Draw(feature, surface, view, pointBuffer, abort);
        feature->UnloadGeometry();
      }
    }
    table->ReleaseRow(id);  // rows changed by editing stay
  });
  // Reached after an abort too, as the walk just returns early.
  ReleasePainters();
}
