// What a layer wrapper holds of its layer: the layer list, the layer's name
// and address. The list owns and deletes layers (RemoveLayer, RemoveAllLayer,
// the removal of the layer a "ref://" borrows from) while a host may keep the
// wrapper, so the wrapper never keeps a bare pointer it might follow into a
// deleted layer: Get() gives the layer only while the list still holds that
// very layer under that name. A layer removed and another added under the
// same name at the same address is a live layer of that name, so acting on
// it is safe.
//
// The layer list itself goes with the control: the ref holds the control's
// tie and finds nothing once the control is gone.
//
// Window thread only: layers are deleted there too, so a layer Get() found
// stays alive until the caller returns.
#pragma once

#include <string>

#include "control/automation/KyControlTie.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"

class KyLayerRef {
 public:
  KyLayerRef() = default;
  KyLayerRef(const KyControlTie& tie, LayerControl* layers, KyLayer* layer)
      : tie_(tie), pLayerControl_(layer ? layers : nullptr), pLayer_(layers ? layer : nullptr) {
    if (pLayer_) strName_ = pLayer_->GetName();
  }

  // The layer, or null when none was attached, the control is gone or the
  // list no longer holds it.
  KyLayer* Get() const {
    if (!pLayer_ || !tie_.IsAlive() || pLayerControl_->FindLayer(strName_) != pLayer_) return nullptr;
    return pLayer_;
  }
  // Whether the control that made the ref still lives (its managers may be used).
  bool IsControlAlive() const { return tie_.IsAlive(); }
  // Whether a layer was ever attached (a wrapper the control handed out).
  bool IsAttached() const { return pLayer_ != nullptr; }
  LayerControl* GetLayerControl() const { return pLayerControl_; }

 private:
  KyControlTie tie_;
  LayerControl* pLayerControl_ = nullptr;  // not owned; lives as long as the control
  KyLayer* pLayer_ = nullptr;              // not owned; compared, followed only once found again
  std::string strName_;                    // the layer list's key of pLayer_
};
