/*
 * Reads and writes the box settings kept in a label's text symbol: its switches, colours, margins,
 * offsets and line. Each member passes one small function to the shared text symbol helpers, which
 * take the label reference, so no setting is stored in this object. The settings are independent
 * calls, and a host may put them in any order.
 */
#include "control/automation/LabelTextBox.h"

HRESULT LabelTextBox::get_Enable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.GetBoxEnable()); });
}

// Passes on the switch alone; colours, margins and the shadow switch have to be put by their own
// calls.
HRESULT LabelTextBox::put_Enable(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextBox::get_ShadowEnable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.GetBoxShadowEnable()); });
}

// Not checked against the box switch, so the shadow flag can be put while the box is off.
HRESULT LabelTextBox::put_ShadowEnable(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxShadowEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextBox::get_MarginX(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxMarginX(); });
}

// LONG is signed and no range is checked here: a margin of -5 is passed on as -5.
HRESULT LabelTextBox::put_MarginX(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxMarginX(newVal); });
}

// Gives back the stored colour with no reverse conversion, so a system colour index that was put
// reads back as the colour it stood for.
HRESULT LabelTextBox::get_FillColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxFillColor(); });
}

// The conversion happens once, at this call: if the user later changes the system colours, the box
// keeps the old one until the host puts it again.
HRESULT LabelTextBox::put_FillColor(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxFillColor(KyColorIn(newVal)); });
}

HRESULT LabelTextBox::get_LineColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxLineColor(); });
}

HRESULT LabelTextBox::put_LineColor(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxLineColor(KyColorIn(newVal)); });
}

HRESULT LabelTextBox::get_ShadowColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxShadowColor(); });
}

// Converted like the fill and line colours, so the three stored colours are of the same kind.
HRESULT LabelTextBox::put_ShadowColor(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxShadowColor(KyColorIn(newVal)); });
}

HRESULT LabelTextBox::get_RoundingRadius(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxRoundingRadius(); });
}

// The radius is not compared with the size of the box, which depends on the text and is not known
// here.
HRESULT LabelTextBox::put_RoundingRadius(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxRoundingRadius(newVal); });
}

HRESULT LabelTextBox::get_ShadowDepth(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxShadowDepth(); });
}

// Depth is a setting apart from OffsetX and OffsetY; putting one passes nothing on to the others.
HRESULT LabelTextBox::put_ShadowDepth(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxShadowDepth(newVal); });
}

HRESULT LabelTextBox::get_LineWidth(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxLineWidth(); });
}

HRESULT LabelTextBox::put_LineWidth(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxLineWidth(newVal); });
}

HRESULT LabelTextBox::get_OffsetX(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxOffsetX(); });
}

// Sets the horizontal part only; moving the box both ways takes a second call to put_OffsetY.
HRESULT LabelTextBox::put_OffsetX(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxOffsetX(newVal); });
}

HRESULT LabelTextBox::get_OffsetY(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxOffsetY(); });
}

HRESULT LabelTextBox::put_OffsetY(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxOffsetY(newVal); });
}

HRESULT LabelTextBox::get_MarginY(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetBoxMarginY(); });
}

// Separate from MarginX: a host that puts MarginX to 4 and wants the same space above and below
// must put 4 here too.
HRESULT LabelTextBox::put_MarginY(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetBoxMarginY(newVal); });
}
