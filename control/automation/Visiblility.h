// Visiblility (so spelled; interface IVisibility): the scale-range switch of
// a layer (handed out by ILayers::GetVisibility) or of a label (by
// ILabel::Visibility), edited in place. Visible asks the switch about the
// renderer's current map scale. Like the layer and label wrappers it finds
// its owner again at every call, so one kept after the owner was removed
// answers CO_E_OBJNOTCONNECTED, as does one a client made itself.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyVisibility;
class RendererControl;

class Visiblility : public CComObjectRoot, public KyDispatchImpl<IVisibility>, public KyImplementationOf<Visiblility> {
 public:
  using Interfaces = KyInterfaceList<IVisibility, IDispatch, IKyImplementation>;

  // The switch of layer, and the renderer whose map scale Visible reads.
  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);
  // The switch of label, likewise.
  void AttachLabel(const KyLabelRef& label, RendererControl* renderer);

  // Puts store true only for VARIANT_TRUE; gets give VARIANT_TRUE for a set flag.
  HRESULT get_InnerVisible(VARIANT_BOOL* pVal) override;
  HRESULT put_InnerVisible(VARIANT_BOOL newVal) override;
  HRESULT get_UseMapScale(VARIANT_BOOL* pVal) override;
  HRESULT put_UseMapScale(VARIANT_BOOL newVal) override;
  // Stored as given (a 1:5000 map has the scale 5000).
  HRESULT get_MaxMapScale(DOUBLE* pVal) override;
  HRESULT put_MaxMapScale(DOUBLE newVal) override;
  HRESULT get_MinMapScale(DOUBLE* pVal) override;
  HRESULT put_MinMapScale(DOUBLE newVal) override;
  // Whether the layer is drawn at the current map scale.
  HRESULT get_Visible(VARIANT_BOOL* pVal) override;

 private:
  // The switch, or null when the layer is gone or none was attached.
  KyVisibility* Find() const;
  template <class T, class Read>
  HRESULT Get(T* pVal, Read read) const;
  template <class Write>
  HRESULT Put(Write write);

  KyLayerRef layer_;
  KyLabelRef label_;  // attached instead of a layer for a label's switch
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
