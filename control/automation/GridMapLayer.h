// GridMapLayer: a grid layer of the control (layer type 2), handed out by
// ILayers::GetLayerAsGridMap. It hands out the layer's cells (GridCells) and
// colour ramp (GridCellColorTable) and switches the cached bitmap the layer
// may be drawn from. The layer is found again at every call, so a wrapper
// kept after its layer or control went answers CO_E_OBJNOTCONNECTED; one a
// client made itself has no layer. No member redraws.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyGridMapLayer;
class RendererControl;

class GridMapLayer : public CComObjectRoot,
                     public KyDispatchImpl<IGridMapLayer>,
                     public KyImplementationOf<GridMapLayer> {
 public:
  using Interfaces = KyInterfaceList<IGridMapLayer, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);

  // A new GridCells on the layer's grid.
  HRESULT get_Cells(IGridCells** pVal) override;
  // VARIANT_TRUE while a cached bitmap is held. A put of VARIANT_TRUE builds
  // it anew from the grid through the colour table; any other value drops it.
  HRESULT get_EnableCacheBitmap(VARIANT_BOOL* pVal) override;
  HRESULT put_EnableCacheBitmap(VARIANT_BOOL newVal) override;
  // A grid layer is always drawn opaque: the get gives 255 and a put is
  // accepted and changes nothing.
  HRESULT get_Alpha(LONG* pVal) override;
  HRESULT put_Alpha(LONG newVal) override;
  HRESULT get_MBR(IExtent** pVal) override;
  // A new GridCellColorTable on the layer's ramp.
  HRESULT get_ColorTable(IGridCellColorTable** pVal) override;

 private:
  // The layer, or null when it is gone (or the name now holds another kind).
  KyGridMapLayer* Layer() const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
