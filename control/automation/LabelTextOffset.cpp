/*
 * Reads and writes the four numbers that place a label's text relative to its anchor. Each call
 * goes through label_ to the label's text symbol and touches one number there, so a client that
 * changes both directions makes two separate edits. Nothing is range-checked or cached here:
 * negative values are passed on as they come, and a getter asks the symbol again every time.
 */
#include "control/automation/LabelTextOffset.h"

HRESULT LabelTextOffset::get_WidthUnit(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOffsetWidthUnit(); });
}

HRESULT LabelTextOffset::put_WidthUnit(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOffsetWidthUnit(newVal); });
}

HRESULT LabelTextOffset::get_HeightUnit(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOffsetHeightUnit(); });
}

HRESULT LabelTextOffset::put_HeightUnit(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOffsetHeightUnit(newVal); });
}

HRESULT LabelTextOffset::get_XPixelUnit(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOffsetXPixelUnit(); });
}

HRESULT LabelTextOffset::put_XPixelUnit(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOffsetXPixelUnit(newVal); });
}

HRESULT LabelTextOffset::get_YPixelUnit(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOffsetYPixelUnit(); });
}

HRESULT LabelTextOffset::put_YPixelUnit(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOffsetYPixelUnit(newVal); });
}
