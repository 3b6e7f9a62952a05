/*
 * Keeps at most one drawer per layer type and looks it up by type code or by layer.
 */
#include "engine/drawers/KyLayerDrawerMap.h"

#include "engine/drawers/KyLayerDrawer.h"
#include "engine/layers/KyLayer.h"

KyLayerDrawerMap::~KyLayerDrawerMap() {
  for (auto& entry : mapDrawers_) delete entry.second;
}

bool KyLayerDrawerMap::Add(KyLayerDrawer* drawer) {
  if (!drawer) return false;
  // emplace leaves an existing entry untouched and does not delete the refused drawer.
  return mapDrawers_.emplace(drawer->GetLayerType(), drawer).second;
}

KyLayerDrawer* KyLayerDrawerMap::Find(std::int32_t layerType) const {
  const auto it = mapDrawers_.find(layerType);
  return it == mapDrawers_.end() ? nullptr : it->second;
}

KyLayerDrawer* KyLayerDrawerMap::FindForLayer(const KyLayer* layer) const {
  return layer ? Find(layer->GetLayerType()) : nullptr;
}
