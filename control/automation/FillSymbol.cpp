/*
 * Reads and changes one engine fill symbol, fetched through GetModel at every call so that owned
 * and borrowed symbols take the same path.
 */
#include "control/automation/FillSymbol.h"

#include "control/automation/KySymbolMembers.h"

HRESULT FillSymbol::get_Color(OLE_COLOR* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyFillSymbol& s) { return s.GetColor(); });
}

// A system colour is stored translated, so get_Color returns the plain RGB value.
HRESULT FillSymbol::put_Color(OLE_COLOR newVal) {
  return KySymbolPut(GetModel(), [&](KyFillSymbol& s) { s.SetColor(KyColorIn(newVal)); });
}

HRESULT FillSymbol::get_Alpha(BYTE* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyFillSymbol& s) { return s.GetAlpha(); });
}

HRESULT FillSymbol::put_Alpha(BYTE newVal) {
  return KySymbolPut(GetModel(), [&](KyFillSymbol& s) { s.SetAlpha(newVal); });
}

HRESULT FillSymbol::get_Hollow(VARIANT_BOOL* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyFillSymbol& s) { return KyBoolOut(s.GetHollow()); });
}

// A C++ caller passing 1 gets a filled symbol, since VARIANT_TRUE is -1.
HRESULT FillSymbol::put_Hollow(VARIANT_BOOL newVal) {
  return KySymbolPut(GetModel(), [&](KyFillSymbol& s) { s.SetHollow(KyBoolIn(newVal)); });
}
