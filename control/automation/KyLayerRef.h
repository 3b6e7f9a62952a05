// What a layer wrapper holds of its layer: the layer list, the layer's name
// and address. The list owns and deletes layers (RemoveLayer, RemoveAllLayer,
// the removal of the layer a "ref://" borrows from) while a host may keep the
// wrapper, so the wrapper never keeps a bare pointer it might follow into a
// deleted layer: Get() gives the layer only while the list still holds that
// very layer under that name. A layer removed and another added under the
// same name at the same address is a live layer of that name, so acting on
// it is safe.
//
// Window thread only: layers are deleted there too, so a layer Get() found
// stays alive until the caller returns.
#pragma once

#include <string>

#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"

class KyLayerRef {
 public:
  KyLayerRef() = default;
  KyLayerRef(LayerControl* layers, KyLayer* layer)
      : pLayerControl_(layer ? layers : nullptr), pLayer_(layers ? layer : nullptr) {
    if (pLayer_) strName_ = pLayer_->GetName();
  }

  // The layer, or null when none was attached or the list no longer holds it.
  KyLayer* Get() const {
    if (!pLayer_ || pLayerControl_->FindLayer(strName_) != pLayer_) return nullptr;
    return pLayer_;
  }
  // Whether a layer was ever attached (a wrapper the control handed out).
  bool IsAttached() const { return pLayer_ != nullptr; }
  LayerControl* GetLayerControl() const { return pLayerControl_; }

 private:
  LayerControl* pLayerControl_ = nullptr;  // not owned; lives as long as the control
  KyLayer* pLayer_ = nullptr;              // not owned; compared, followed only once found again
  std::string strName_;                    // the layer list's key of pLayer_
};
