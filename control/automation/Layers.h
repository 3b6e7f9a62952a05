// Layers: the layer collection of one control, made anew by every get of the
// control's Layers property. It holds the control's managers (none owned) and
// no state of its own: adding goes through the connection queue, so a layer
// appears only once its source has connected on the connection worker;
// finding, ordering and removing act on the layer list at once.
//
// A Layers a client made itself has no control behind it, and one kept after
// its control was released has none any more: every member then answers
// CO_E_OBJNOTCONNECTED (out-parameters null, 0 or empty).
#pragma once

#include <string>

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class AccessControl;
class KyLayer;
class LayerControl;
class RendererControl;
class ResourceControl;

class Layers : public CComObjectRoot, public KyDispatchImpl<ILayers>, public KyImplementationOf<Layers> {
 public:
  using Interfaces = KyInterfaceList<ILayers, IDispatch, IKyImplementation>;

  // The control's managers; called by the control right after creating the
  // object. resources may be null until the resource manager exists.
  void SetLayersOwner(const KyControlTie& tie, AccessControl* access, LayerControl* layers,
                      ResourceControl* resources, RendererControl* renderer);

  // The six Add members: VARIANT_FALSE when the name is listed already;
  // otherwise the completed string is queued and VARIANT_TRUE written (the
  // source opens later; OnLayerConnectionCompleted or OnLayerConnectionError
  // tells how it went). AddGridMapLayer with an empty string queues nothing
  // and leaves *pVal as the caller set it.
  HRESULT AddShapeMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT AddGraphicLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT AddChartLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT AddGridMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT AddImageMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT AddTileMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;

  // The wrapper of the named layer when it is of the member's kind, else null
  // with S_OK.
  HRESULT GetLayerAsShapeMap(BSTR LayerName, IShapeMapLayer** pVal) override;
  HRESULT GetLayerAsGraphic(BSTR LayerName, IGraphicLayer** pVal) override;
  HRESULT GetLayerAsChart(BSTR LayerName, IChartLayer** pVal) override;
  HRESULT GetLayerAsGridMap(BSTR LayerName, IGridMapLayer** pVal) override;
  HRESULT GetLayerAsImageMap(BSTR LayerName, IImageMapLayer** pVal) override;
  HRESULT GetLayerAsTileMap(BSTR LayerName, ITileMapLayer** pVal) override;

  // The name of the index-th layer in drawing order; empty out of range.
  HRESULT GetLayerName(LONG LayerIndex, BSTR* pVal) override;
  // Removes the layer (and the "ref://" layers on its data); unknown: nothing.
  HRESULT RemoveLayer(BSTR LayerName) override;
  // A new Visiblility on the layer's scale switch; null for an unknown name.
  HRESULT GetVisibility(BSTR LayerName, IVisibility** pVal) override;
  HRESULT get_Count(LONG* pVal) override;
  HRESULT IsLayerExist(BSTR LayerName, VARIANT_BOOL* pVal) override;
  // Just beneath the destination only for VARIANT_TRUE, else just above;
  // refusals are not reported.
  HRESULT MoveLayer(BSTR MoveLayerName, BSTR DestinationLayerName, VARIANT_BOOL bMoveToBefore) override;
  // The layer's connection string; an unknown name leaves *pVal as it was.
  HRESULT GetConnectionString(BSTR LayerName, BSTR* pVal) override;
  HRESULT RemoveAllLayer() override;
  // 0 to 5; KyUnknownLayerType (99) for an unknown name.
  HRESULT GetLayerType(BSTR LayerName, KyLayerTypeEnum* pVal) override;

 private:
  // The add operation: prefix in front of a non-empty string, empty in place
  // of an empty one; an empty string with skipEmpty queues nothing.
  HRESULT Add(BSTR LayerName, BSTR ConnectionString, const char* prefix, const char* empty, bool skipEmpty,
              VARIANT_BOOL* pVal);
  // The named layer when it is of type, else null.
  KyLayer* FindOfType(BSTR LayerName, int type) const;
  bool IsConnected() const { return pLayerControl_ != nullptr && tie_.IsAlive(); }

  KyControlTie tie_;  // the managers below are used only while it is alive

  AccessControl* pAccessControl_ = nullptr;      // not owned: the control's connection queue
  LayerControl* pLayerControl_ = nullptr;        // not owned: the control's layer list
  ResourceControl* pResourceControl_ = nullptr;  // not owned: for the graphic layer wrapper
  RendererControl* pRendererControl_ = nullptr;  // not owned: scale and draw guard for wrappers
};
