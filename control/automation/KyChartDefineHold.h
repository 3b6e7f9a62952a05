// What a chart-definition object works on: its own definition until a chart
// layer takes it, then the layer's. A layer deletes its definition when it is
// given another, and goes itself when removed, so once given away the
// definition is found again at every call: only while the layer still holds
// that very definition. Changes to a given-away definition are made while no
// redraw runs (the drawer reads the definition).
//
// Window thread only, as the layer list.
#pragma once

#include <functional>
#include <memory>

#include "control/automation/KyLayerRef.h"
#include "engine/charts/KyChartDefine.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/render/RendererControl.h"

template <class Model>
class KyChartDefineHold {
 public:
  KyChartDefineHold() : pOwned_(std::make_unique<Model>()) {}

  // The definition, or null when the layer that took it no longer holds it.
  Model* Get() const {
    if (pOwned_) return pOwned_.get();
    auto* layer = dynamic_cast<KyChartLayer*>(layer_.Get());
    return layer && layer->GetChartDefine() == pGiven_ ? pGiven_ : nullptr;
  }
  bool IsOwned() const { return pOwned_ != nullptr; }

  // The layer has taken the definition (it deletes it from now on).
  void GiveTo(const KyLayerRef& layer, RendererControl* renderer) {
    pGiven_ = pOwned_.release();
    layer_ = layer;
    pRendererControl_ = renderer;
  }

  // Runs change(model) on the definition; false when it is gone.
  bool Change(const std::function<void(Model&)>& change) {
    Model* model = Get();
    if (!model) return false;
    if (pOwned_ || !pRendererControl_) {
      change(*model);
      return true;
    }
    // A redraw cut short is asked for again once the change is made.
    if (pRendererControl_->RunWithoutDraw([&] { change(*model); })) pRendererControl_->Redraw();
    return true;
  }

 private:
  std::unique_ptr<Model> pOwned_;  // until a layer takes it
  Model* pGiven_ = nullptr;        // the layer's; compared, followed only once found again
  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
