// The layer drawers by layer type; owns them.
#pragma once

#include <cstdint>
#include <map>

class KyLayer;
class KyLayerDrawer;

class KyLayerDrawerMap {
 public:
  KyLayerDrawerMap() = default;
  ~KyLayerDrawerMap();  // deletes every drawer
  KyLayerDrawerMap(const KyLayerDrawerMap&) = delete;
  KyLayerDrawerMap& operator=(const KyLayerDrawerMap&) = delete;

  // Files the drawer under its own layer type and takes it; false, and the
  // caller keeps it, when that type has a drawer already (or drawer is null).
  bool Add(KyLayerDrawer* drawer);
  // The drawer of the layer's type; null when none (or no layer).
  KyLayerDrawer* FindForLayer(const KyLayer* layer) const;
  KyLayerDrawer* Find(std::int32_t layerType) const;
  std::size_t GetCount() const { return mapDrawers_.size(); }

 private:
  std::map<std::int32_t, KyLayerDrawer*> mapDrawers_;  // owned
};
