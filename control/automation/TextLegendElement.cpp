/*
 * Passes a legend text's properties between a client and the engine's element. The text and the
 * two centring flags live on the element itself, while font, size, colour and styles live on its
 * text symbol. Most members go through the base's Get and Put with a small lambda; the two string
 * getters find the element themselves.
 */
#include "control/automation/TextLegendElement.h"

using E = KyTextLegendElement;

// Written out because its result is a string built for the client: the output is null before
// anything can fail, and the conversion runs inside KyGuard.
HRESULT TextLegendElement::get_FontName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  E* e = Element();
  if (!e) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(e->GetTextSymbol()->GetFontName(), pVal); });
}
HRESULT TextLegendElement::put_FontName(BSTR newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetFontName(KyTextIn(newVal)); });
}
HRESULT TextLegendElement::get_FontSize(LONG* pVal) {
  return Get(pVal, [](const E& e) { return e.GetTextSymbol()->GetFontSize(); });
}
HRESULT TextLegendElement::put_FontSize(LONG newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetFontSize(newVal); });
}
// Follows the same steps as get_FontName, but reads the element and not its symbol.
HRESULT TextLegendElement::get_Text(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  E* e = Element();
  if (!e) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(e->GetText(), pVal); });
}
HRESULT TextLegendElement::put_Text(BSTR newVal) {
  return Put([&](E& e) { e.SetText(KyTextIn(newVal)); });
}
HRESULT TextLegendElement::get_VerticalCenter(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const E& e) { return KyBoolOut(e.GetVerticalCenter()); });
}
// VARIANT_TRUE is -1, and only that value sets the flag: a client passing 1 clears it.
HRESULT TextLegendElement::put_VerticalCenter(VARIANT_BOOL newVal) {
  return Put([&](E& e) { e.SetVerticalCenter(KyBoolIn(newVal)); });
}
HRESULT TextLegendElement::get_HorizontalCenter(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const E& e) { return KyBoolOut(e.GetHorizontalCenter()); });
}
HRESULT TextLegendElement::put_HorizontalCenter(VARIANT_BOOL newVal) {
  return Put([&](E& e) { e.SetHorizontalCenter(KyBoolIn(newVal)); });
}
// The stored colour goes out as it is, while the setter first runs the client's value through
// KyColorIn.
HRESULT TextLegendElement::get_TextColor(OLE_COLOR* pVal) {
  return Get(pVal, [](const E& e) { return e.GetTextSymbol()->GetFontColor(); });
}
HRESULT TextLegendElement::put_TextColor(OLE_COLOR newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetFontColor(KyColorIn(newVal)); });
}
// Bold, italic and underline are separate flags of the symbol; setting one does not touch the
// others here.
HRESULT TextLegendElement::get_BoldStyle(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const E& e) { return KyBoolOut(e.GetTextSymbol()->IsBold()); });
}
HRESULT TextLegendElement::put_BoldStyle(VARIANT_BOOL newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetBold(KyBoolIn(newVal)); });
}
HRESULT TextLegendElement::get_ItalicStyle(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const E& e) { return KyBoolOut(e.GetTextSymbol()->IsItalic()); });
}
HRESULT TextLegendElement::put_ItalicStyle(VARIANT_BOOL newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetItalic(KyBoolIn(newVal)); });
}
HRESULT TextLegendElement::get_UnderLineStyle(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const E& e) { return KyBoolOut(e.GetTextSymbol()->IsUnderline()); });
}
HRESULT TextLegendElement::put_UnderLineStyle(VARIANT_BOOL newVal) {
  return Put([&](E& e) { e.GetTextSymbol()->SetUnderline(KyBoolIn(newVal)); });
}
