/*
 * Creates, finds and lays out legends by name through the control's legend manager.
 * SetLegendsOwner has to run first, because the other calls answer CO_E_OBJNOTCONNECTED until a
 * manager is set and the tie is alive. A client adds a legend, fetches its object with GetLegend,
 * fills it, and then calls Update to have it measured and placed.
 */
#include "control/automation/Legends.h"

#include <memory>

#include "control/KyMapControl.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/Legend.h"
#include "engine/legends/KyLegend.h"
#include "engine/legends/LegendControl.h"
#include "engine/render/RendererControl.h"

void Legends::SetLegendsOwner(const KyControlTie& tie, LegendControl* legends, KyMapControl* control) {
  tie_ = tie;
  pLegendControl_ = legends;
  pControl_ = control;
}

HRESULT Legends::AddLegend(BSTR Name, KyPositionTypeEnum Position, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const std::string name = KyTextIn(Name);
    if (pLegendControl_->FindLegend(name)) return S_OK;
    auto legend = std::make_unique<KyLegend>(name);
    legend->SetPositionType(Position);
    // The unique_ptr owns the legend until the manager accepts it; a refused one is deleted here
    // and the answer stays VARIANT_FALSE.
    if (pLegendControl_->AddLegend(legend.get())) {
      legend.release();
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}

HRESULT Legends::GetLegend(BSTR Name, ILegend** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLegend* legend = pLegendControl_->FindLegend(KyTextIn(Name));
    if (!legend) return S_OK;
    return KyHandOut<Legend>(pVal, [&](Legend& l) { l.AttachLegend(tie_, legend); });
  });
}

HRESULT Legends::Update() {
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    int width = 0, height = 0;
    // With no renderer the size stays 0 by 0 and the update still runs.
    if (RendererControl* renderer = pControl_->GetRendererControl()) renderer->GetImageSize(&width, &height);
    // Texts are measured on the manager's own surface: the map image's is
    // the rendering thread's while a redraw runs.
    pLegendControl_->UpdateLegends(nullptr, width, height);
    return S_OK;
  });
}
