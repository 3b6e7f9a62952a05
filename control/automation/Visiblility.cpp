/*
 * Reads and changes the visibility settings of a layer or label in place, keeping a reference to
 * the owner and no copy of the settings. One of the attach methods has to run before the accessors
 * can reach anything. Each accessor passes a small lambda to Get or Put, which look the owner up
 * through Find and run the lambda only when it is there.
 */
#include "control/automation/Visiblility.h"

#include "control/automation/KyAutomation.h"
#include "engine/layers/KyVisibility.h"
#include "engine/render/RendererControl.h"

void Visiblility::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

void Visiblility::AttachLabel(const KyLabelRef& label, RendererControl* renderer) {
  label_ = label;
  pRendererControl_ = renderer;
}

KyVisibility* Visiblility::Find() const {
  // The label's control, not the label itself, decides the branch: a label that was attached and
  // then removed gives null here instead of falling through to the layer.
  if (label_.GetLabelControl()) {
    KyLabel* label = label_.Get();
    return label ? &label->GetVisibility() : nullptr;
  }
  KyLayer* layer = layer_.Get();
  return layer ? &layer->GetVisibility() : nullptr;
}

template <class T, class Read>
HRESULT Visiblility::Get(T* pVal, Read read) const {
  // The pointer is checked first and the output zeroed before the lookup, so a call that finds no
  // owner still leaves 0 or VARIANT_FALSE behind.
  if (!pVal) return E_POINTER;
  *pVal = T{};
  const KyVisibility* v = Find();
  if (!v) return CO_E_OBJNOTCONNECTED;
  *pVal = read(*v);
  return S_OK;
}

template <class Write>
HRESULT Visiblility::Put(Write write) {
  KyVisibility* v = Find();
  if (!v) return CO_E_OBJNOTCONNECTED;
  write(*v);
  return S_OK;
}

HRESULT Visiblility::get_InnerVisible(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const KyVisibility& v) { return KyBoolOut(v.GetInnerVisible()); });
}

HRESULT Visiblility::put_InnerVisible(VARIANT_BOOL newVal) {
  return Put([&](KyVisibility& v) { v.SetInnerVisible(KyBoolIn(newVal)); });
}

HRESULT Visiblility::get_UseMapScale(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const KyVisibility& v) { return KyBoolOut(v.GetUseMapScale()); });
}

HRESULT Visiblility::put_UseMapScale(VARIANT_BOOL newVal) {
  return Put([&](KyVisibility& v) { v.SetUseMapScale(KyBoolIn(newVal)); });
}

HRESULT Visiblility::get_MaxMapScale(DOUBLE* pVal) {
  return Get(pVal, [](const KyVisibility& v) { return v.GetMaxMapScale(); });
}

HRESULT Visiblility::put_MaxMapScale(DOUBLE newVal) {
  return Put([&](KyVisibility& v) { v.SetMaxMapScale(newVal); });
}

HRESULT Visiblility::get_MinMapScale(DOUBLE* pVal) {
  return Get(pVal, [](const KyVisibility& v) { return v.GetMinMapScale(); });
}

HRESULT Visiblility::put_MinMapScale(DOUBLE newVal) {
  return Put([&](KyVisibility& v) { v.SetMinMapScale(newVal); });
}

HRESULT Visiblility::get_Visible(VARIANT_BOOL* pVal) {
  const RendererControl* renderer = pRendererControl_;
  return Get(pVal, [renderer](const KyVisibility& v) {
    // The scale is read at each call, so the answer follows zooming; without a renderer it is
    // VARIANT_FALSE with S_OK.
    return KyBoolOut(renderer && v.IsVisibleAtScale(renderer->GetMapScale()));
  });
}
