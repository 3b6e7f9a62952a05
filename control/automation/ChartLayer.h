// ChartLayer: a chart layer of the control (layer type 3), handed out by
// ILayers::GetLayerAsChart. It takes a chart definition, adds one figure per
// row and lays the figures out (Rebuild). The layer is found again at every
// call, so a wrapper kept after its layer or control went answers
// CO_E_OBJNOTCONNECTED; one a client made itself has no layer. Changes are
// made while no redraw runs; no member asks for a redraw.
#pragma once

#include <functional>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyChartLayer;
class RendererControl;

class ChartLayer : public CComObjectRoot, public KyDispatchImpl<IChartLayer>, public KyImplementationOf<ChartLayer> {
 public:
  using Interfaces = KyInterfaceList<IChartLayer, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);
  // The layer, or null when it is gone (for the chart legend elements).
  KyChartLayer* GetLayer() const;
  const KyLayerRef& GetLayerRef() const { return layer_; }

  // The definition object's own definition becomes the layer's (the one
  // held before is deleted); VARIANT_FALSE for a null or foreign object and
  // for a definition that is no longer the object's to give (taken by
  // another layer, or gone). The layer's own definition again: VARIANT_TRUE,
  // nothing changes.
  HRESULT SetChartDefine(IChartDefine* pDefine, VARIANT_BOOL* pVal) override;
  // One figure of the layer's chart type at (X, Y), a series per value list
  // (texts read as atof reads them); VARIANT_FALSE when the FID is taken,
  // the layer has no definition, or pValues is null or foreign.
  HRESULT AddChartRow(LONG FID, DOUBLE X, DOUBLE Y, IValueListCollection* pValues, VARIANT_BOOL* pVal) override;
  HRESULT Rebuild() override;
  HRESULT get_MBR(IExtent** pVal) override;

 private:
  // change() while no redraw runs; a redraw cut short is asked for again.
  void Changing(const std::function<void()>& change) const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
