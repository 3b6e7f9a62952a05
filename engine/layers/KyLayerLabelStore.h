// What the layer list needs of the label manager: labels name their layer, so
// they go before it does. The label manager implements it.
#pragma once

class KyLayer;

class KyLayerLabelStore {
 public:
  // Deletes the labels of layer; layer is still alive, already out of the list.
  virtual void RemoveLabelsOfLayer(const KyLayer* layer) = 0;
  virtual void RemoveAllLabels() = 0;

 protected:
  ~KyLayerLabelStore() = default;
};
