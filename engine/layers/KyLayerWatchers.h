// Hands the layer list's news on to several watchers, in the order added.
#pragma once

#include <vector>

#include "engine/layers/KyLayerWatcher.h"

class KyLayerWatchers final : public KyLayerWatcher {
 public:
  void Add(KyLayerWatcher* watcher) {
    if (watcher) vecWatchers_.push_back(watcher);
  }
  void LayerRemoved(const KyLayer* layer) override {
    for (KyLayerWatcher* w : vecWatchers_) w->LayerRemoved(layer);
  }
  void LayerDataReplaced(const KyLayer* layer) override {
    for (KyLayerWatcher* w : vecWatchers_) w->LayerDataReplaced(layer);
  }

 private:
  std::vector<KyLayerWatcher*> vecWatchers_;  // not owned
};
