// The label manager: the map's label definitions in the order added, drawn
// in that order after the layers (so earlier labels win places), and the
// answer to which layers need their attributes loaded for labelling. Owned
// by the renderer; the layer list deletes the labels of layers it removes;
// the automation Labels object adds, finds, walks and removes labels.
//
// Threads: DrawLabels and IsLayerLabelVisible run on the rendering thread
// during a redraw; the rest on the window thread. AddLabel and RemoveLabel
// first make the renderer stop drawing (through its gate), since a pass
// walks the same list; the layer list has done so before it removes labels.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "engine/labels/KyLabelIterator.h"
#include "engine/labels/KyLabelRectList.h"
#include "engine/layers/KyLayerLabelStore.h"
#include "engine/render/KyLabelPass.h"

class KyLabel;
class KyRendererGate;
class LayerControl;

class LabelControl final : public KyLabelPass, public KyLayerLabelStore {
 public:
  LabelControl();
  // Deletes every label and the rectangle list.
  ~LabelControl();
  LabelControl(const LabelControl&) = delete;
  LabelControl& operator=(const LabelControl&) = delete;

  void SetLayerControl(LayerControl* layers) { pLayerControl_ = layers; }
  LayerControl* GetLayerControl() const { return pLayerControl_; }
  // The renderer whose draws read the list; null: nothing to wait for.
  void SetRendererGate(KyRendererGate* gate) { pRendererGate_ = gate; }
  // The list every label is made with.
  KyLabelRectList* GetRectList() { return pRectList_.get(); }

  // Appends label; the manager owns it from then on. Null does nothing.
  void AddLabel(KyLabel* label);
  // Deletes the first entry holding label and the label; nothing when absent.
  void RemoveLabel(KyLabel* label);
  void RemoveLabelsOfLayer(const KyLayer* layer) override;
  void RemoveAllLabels() override;
  // The first label of the layer named layerName whose expression equals
  // expression exactly (case too); null when none.
  KyLabel* GetLabel(const std::string& layerName, const std::string& expression) const;
  std::size_t GetLabelCount() const { return lstLabels_.size(); }
  // Whether label is listed (compared by address, never followed).
  bool Contains(const KyLabel* label) const;

  // Whether any label of the layer is visible at the scale: the layer is
  // then queried with its attributes.
  bool IsLayerLabelVisible(const std::string& layerName, double scale) override;
  // Empties the rectangle list, then draws each label visible at the scale,
  // in list order; each label's drawing watches abort.
  void DrawLabels(KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort, double scale) override;

  // Sets the walk to the start of the list.
  void ResetIterator(KyLabelIterator& iterator) const;
  // The next label of the iterator's layer, moving past it; null at the end
  // (and on), or before ResetIterator.
  KyLabel* NextLabel(KyLabelIterator& iterator) const;

 private:
  void WaitForRenderer();

  LayerControl* pLayerControl_ = nullptr;        // not owned
  KyRendererGate* pRendererGate_ = nullptr;      // not owned; may be null
  std::unique_ptr<KyLabelRectList> pRectList_;   // owned: places taken in the running pass
  std::list<KyLabel*> lstLabels_;                // owned, in the order added
};
