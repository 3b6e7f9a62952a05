/*
 * Passes line properties through to the engine symbol that GetModel finds, whether the object owns
 * it or borrows it. Every call fetches the model anew and keeps no pointer to it afterwards. Plain
 * values go through KySymbolGet and KySymbolPut with a lambda for the one access, while the dash
 * pattern is text and does its string work inside KyGuard.
 */
#include "control/automation/LineSymbol.h"

#include <string>

#include "control/automation/KySymbolMembers.h"

HRESULT LineSymbol::get_Color(OLE_COLOR* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyLineSymbol& s) { return s.GetColor(); });
}

HRESULT LineSymbol::put_Color(OLE_COLOR newVal) {
  return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetColor(KyColorIn(newVal)); });
}

HRESULT LineSymbol::get_Width(LONG* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyLineSymbol& s) { return s.GetWidth(); });
}

HRESULT LineSymbol::put_Width(LONG newVal) {
  return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetWidth(newVal); });
}

HRESULT LineSymbol::get_Alpha(BYTE* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyLineSymbol& s) { return s.GetAlpha(); });
}

HRESULT LineSymbol::put_Alpha(BYTE newVal) {
  return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetAlpha(newVal); });
}

HRESULT LineSymbol::get_Style(KyLineStyleEnum* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyLineSymbol& s) { return s.GetStyle(); });
}

HRESULT LineSymbol::put_Style(KyLineStyleEnum newVal) {
  // The cast changes only the type, so a number outside the enum, say 9, reaches the engine symbol
  // as 9.
  return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetStyle(static_cast<std::int32_t>(newVal)); });
}

HRESULT LineSymbol::get_DashPattern(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyLineSymbol* s = GetModel();
  // The result was nulled before this check, so a caller never sees a stale string beside the
  // error.
  if (!s) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    std::string text;
    s->GetDashPattern(&text);
    return KyTextOut(text, pVal);
  });
}

HRESULT LineSymbol::put_DashPattern(BSTR newVal) {
  return KyGuard([&] { return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetDashPattern(KyTextIn(newVal)); }); });
}

HRESULT LineSymbol::get_RoundingEnd(VARIANT_BOOL* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KyLineSymbol& s) { return KyBoolOut(s.GetRoundingEnd()); });
}

HRESULT LineSymbol::put_RoundingEnd(VARIANT_BOOL newVal) {
  return KySymbolPut(GetModel(), [&](KyLineSymbol& s) { s.SetRoundingEnd(KyBoolIn(newVal)); });
}
