/*
 * Owns one renderer per theme type and looks up the one for a layer's theme. The key comes from
 * the renderer itself, which lets one value renderer class serve two types.
 */
#include "engine/drawers/KyThemeRendererSet.h"

#include "engine/drawers/Ky3DThemeRenderer.h"
#include "engine/drawers/KyNoneThemeRenderer.h"
#include "engine/drawers/KyRangeThemeRenderer.h"
#include "engine/drawers/KyValueThemeRenderer.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/themes/KyMapTheme.h"

KyThemeRendererSet::KyThemeRendererSet(KyExtrusionDrawQueue* queue) {
  Add(new KyNoneThemeRenderer());
  Add(new KyValueThemeRenderer(kKyThemeEqual));
  Add(new KyRangeThemeRenderer());
  Add(new KyValueThemeRenderer(kKyThemeSimilarity));
  Add(new Ky3DThemeRenderer(queue));
}

KyThemeRendererSet::~KyThemeRendererSet() {
  for (auto& entry : mapRenderers_) delete entry.second;
}

// Takes ownership at once: emplace keeps an entry already there, so a second renderer of the same
// type is deleted and the first stays. The caller must not use the pointer afterwards.
void KyThemeRendererSet::Add(KyThemeRenderer* renderer) {
  auto [it, added] = mapRenderers_.emplace(renderer->GetThemeType(), renderer);
  if (!added) delete renderer;
}

KyThemeRenderer* KyThemeRendererSet::Find(std::int32_t themeType) const {
  const auto it = mapRenderers_.find(themeType);
  return it == mapRenderers_.end() ? nullptr : it->second;
}

KyThemeRenderer* KyThemeRendererSet::FindForLayer(const KyShapeMapLayer* layer) const {
  const KyMapTheme* theme = layer ? layer->GetTheme() : nullptr;
  return theme ? Find(theme->GetThemeType()) : nullptr;
}
