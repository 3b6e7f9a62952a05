/*
 * Reads and writes the font settings in a label's text symbol. Every member starts from the label
 * reference and passes a small read or write function to the shared text symbol helpers, except
 * get_Name, which has a string to hand out. Nothing is cached here, so two font objects on one
 * label see each other's changes.
 */
#include "control/automation/LabelFont.h"

// Finds the label itself, since the text goes out through KyTextOut, which returns its own HRESULT
// and not a value to store.
HRESULT LabelFont::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyLabel* label = label_.Get();
  if (!label) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(label->GetTextSymbol()->GetFontName(), pVal); });
}

// Guarded, unlike the number and flag setters, because converting the BSTR builds a string and may
// throw.
HRESULT LabelFont::put_Name(BSTR newVal) {
  return KyGuard([&] { return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetFontName(KyTextIn(newVal)); }); });
}

HRESULT LabelFont::get_Size(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetFontSize(); });
}

HRESULT LabelFont::put_Size(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetFontSize(newVal); });
}

HRESULT LabelFont::get_Bold(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.IsBold()); });
}

// With VARIANT_TRUE being -1, a host that passes 1 turns bold off under the flag rule in the
// header.
HRESULT LabelFont::put_Bold(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBold(KyBoolIn(newVal)); });
}

HRESULT LabelFont::get_Italic(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.IsItalic()); });
}

HRESULT LabelFont::put_Italic(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetItalic(KyBoolIn(newVal)); });
}

HRESULT LabelFont::get_Underline(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.IsUnderline()); });
}

HRESULT LabelFont::put_Underline(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetUnderline(KyBoolIn(newVal)); });
}

HRESULT LabelFont::get_Color(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetFontColor(); });
}

// A system colour index becomes a plain RGB value before it is stored, so the getter does not
// return the index.
HRESULT LabelFont::put_Color(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetFontColor(KyColorIn(newVal)); });
}

HRESULT LabelFont::get_Alpha(BYTE* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetFontAlpha(); });
}

// BYTE already limits the value to 0 to 255, so no range check is needed.
HRESULT LabelFont::put_Alpha(BYTE newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetFontAlpha(newVal); });
}
