/*
 * Gives an automation element's engine tree to the legend, but only after checks on ownership and
 * kind; a refused element still gets S_OK.
 */
#include "control/automation/Legend.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLegendElementHold.h"
#include "engine/legends/KyLegend.h"

HRESULT Legend::SetLegendElement(ILegendElement* pElement) {
  if (!pLegend_ || !tie_.IsAlive()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLegendElementHold* hold = KyLegendElementBehind(pElement);
    KyLegendElement* element = hold ? hold->GetLiveElement() : nullptr;
    // Setting the element already shown would delete it as old content, so it is skipped.
    if (!element || element == pLegend_->GetLegendElement() || !hold->IsOwned()) return S_OK;
    const std::int32_t kind = element->GetKind();
    if (kind < KyLegendElement::kText || kind > KyLegendElement::kBubbleChart) return S_OK;
    pLegend_->SetLegendElement(element);
    hold->GiveAway();
    return S_OK;
  });
}
