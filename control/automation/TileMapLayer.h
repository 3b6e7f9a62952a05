// TileMapLayer: a raster pyramid or tile server layer of the control (layer
// type 5), handed out by ILayers::GetLayerAsTileMap; it offers the layer's
// extent only. The layer is found again at every call, so a wrapper kept
// after its layer or control went answers CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class TileMapLayer : public CComObjectRoot,
                     public KyDispatchImpl<ITileMapLayer>,
                     public KyImplementationOf<TileMapLayer> {
 public:
  using Interfaces = KyInterfaceList<ITileMapLayer, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer) { layer_ = layer; }

  HRESULT get_MBR(IExtent** pVal) override;

 private:
  KyLayerRef layer_;
};
