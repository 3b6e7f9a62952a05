/*
 * Gives a client a colour key with its fill and line symbols. The constructor makes the element;
 * each symbol getter wraps a lookup, not a pointer, so edits reach the element's own symbol.
 */
#include "control/automation/SolidColorFillBoxLegendElement.h"

#include "control/automation/KyLayerPartWrappers.h"

namespace {

KySolidColorFillBoxLegendElement* NewBox() {
  auto* box = new KySolidColorFillBoxLegendElement("");
  box->SetWidth(24);
  box->SetHeight(24);
  return box;
}

}  // namespace

SolidColorFillBoxLegendElement::SolidColorFillBoxLegendElement() : KyLegendElementObject(NewBox()) {}

HRESULT SolidColorFillBoxLegendElement::get_FillSymbol(IFillSymbol** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KySolidColorFillBoxLegendElement* e = Element();
  if (!e) return CO_E_OBJNOTCONNECTED;
  // The symbol is found again through the element's life at every call.
  return KyGuard([&] {
    // The lookup tests the element's life before it touches e: a symbol wrapper kept after the
    // element is gone gets null instead of following a dangling pointer.
    return KyWrapFillSymbol(
        [life = e->GetLife(), e]() -> KyFillSymbol* { return life.expired() ? nullptr : e->GetFillSymbol(); }, pVal);
  });
}

HRESULT SolidColorFillBoxLegendElement::get_LineSymbol(ILineSymbol** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KySolidColorFillBoxLegendElement* e = Element();
  if (!e) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    return KyWrapLineSymbol(
        [life = e->GetLife(), e]() -> KyLineSymbol* { return life.expired() ? nullptr : e->GetLineSymbol(); }, pVal);
  });
}
