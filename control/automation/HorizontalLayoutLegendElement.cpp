/*
 * Adds a child to a layout element, reporting a refusal as VARIANT_FALSE with S_OK and a missing
 * layout as CO_E_OBJNOTCONNECTED.
 */
#include "control/automation/HorizontalLayoutLegendElement.h"

HRESULT HorizontalLayoutLegendElement::AddLegendElement(ILegendElement* pElement, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyLayoutLegendElement* layout = Element();
  if (!layout) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = KyBoolOut(KyAddLegendChild(layout, KyLegendElementBehind(pElement)));
    return S_OK;
  });
}
