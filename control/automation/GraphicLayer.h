// GraphicLayer: a graphic layer of the control (layer type 1), handed out by
// ILayers::GetLayerAsGraphic. Elements go in as copies (AddElement), come out
// as objects that change the layer's element in place (GetElement), and are
// removed by FID. The layer is found again at every call, so a wrapper kept
// after its layer or control went answers CO_E_OBJNOTCONNECTED; one a client
// made itself has no layer. No member redraws.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyObjectSet;
class RendererControl;

class GraphicLayer : public CComObjectRoot, public KyDispatchImpl<IGraphicLayer>, public KyImplementationOf<GraphicLayer> {
 public:
  using Interfaces = KyInterfaceList<IGraphicLayer, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);

  // The wrapper of the element's kind, as IGraphicElement; null with S_OK
  // for an FID the layer does not hold.
  HRESULT GetElement(LONG FID, IGraphicElement** pVal) override;
  // A copy of the element under FID; VARIANT_FALSE when the FID is taken or
  // pElement is null or not one of our element objects.
  HRESULT AddElement(LONG FID, IGraphicElement* pElement, VARIANT_BOOL* pVal) override;
  HRESULT RemoveElement(LONG FID) override;
  HRESULT get_MBR(IExtent** pVal) override;
  HRESULT RemoveAllElements() override;

 private:
  // The layer's elements, or null when the layer is gone.
  KyObjectSet* Elements() const;
  // Before the set changes: the rendering thread walks it without a lock.
  void StopDrawing() const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
