// Told by the layer list of every layer it is about to delete, so that no
// plain pointer to the layer (the edit target, a snap layer) outlives it, and
// of a layer whose data its source has read anew (its records replaced).
// Window thread, while no draw runs.
#pragma once

class KyLayer;

class KyLayerWatcher {
 public:
  virtual void LayerRemoved(const KyLayer* layer) = 0;
  virtual void LayerDataReplaced(const KyLayer* layer) = 0;

 protected:
  ~KyLayerWatcher() = default;
};
