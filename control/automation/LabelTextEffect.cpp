/*
 * Turns each call from an automation client into one read or one edit of the text symbol of the
 * attached label. The getters pass label_, the out-pointer and a small lambda to KyTextSymbolGet,
 * the setters pass label_ and an editing lambda to KyTextSymbolPut, so finding the label and
 * answering for a missing one stay in those two helpers. No property value is kept here, so two
 * objects attached to the same label read the same settings.
 */
#include "control/automation/LabelTextEffect.h"

HRESULT LabelTextEffect::get_Enable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(!t.GetEffectEnable()); });
}

HRESULT LabelTextEffect::put_Enable(VARIANT_BOOL newVal) {
  // This negation is paired with the one in get_Enable; dropping either would make the property
  // read back flipped. VARIANT_TRUE (-1) calls SetEffectEnable(false), which get_Enable turns back
  // into VARIANT_TRUE. A put of 1 is not VARIANT_TRUE, so the symbol receives true and the
  // property reads back as VARIANT_FALSE.
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetEffectEnable(!KyBoolIn(newVal)); });
}

HRESULT LabelTextEffect::get_ShadowEnable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.GetShadowEnable()); });
}

HRESULT LabelTextEffect::put_ShadowEnable(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetShadowEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextEffect::get_OutlineEnable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.GetOutlineEnable()); });
}

HRESULT LabelTextEffect::put_OutlineEnable(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOutlineEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextEffect::get_GlowEnable(VARIANT_BOOL* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return KyBoolOut(t.GetGlowEnable()); });
}

HRESULT LabelTextEffect::put_GlowEnable(VARIANT_BOOL newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetGlowEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextEffect::get_ShadowDepth(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetShadowDepth(); });
}

HRESULT LabelTextEffect::put_ShadowDepth(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetShadowDepth(newVal); });
}

HRESULT LabelTextEffect::get_GlowRange(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetGlowRange(); });
}

HRESULT LabelTextEffect::put_GlowRange(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetGlowRange(newVal); });
}

HRESULT LabelTextEffect::get_OutlineColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOutlineColor(); });
}

HRESULT LabelTextEffect::put_OutlineColor(OLE_COLOR newVal) {
  // A system colour index is resolved before it is stored, so get_OutlineColor returns the
  // resolved colour and not the index that was put. The shadow and glow colours behave the same
  // way.
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOutlineColor(KyColorIn(newVal)); });
}

HRESULT LabelTextEffect::get_ShadowColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetShadowColor(); });
}

HRESULT LabelTextEffect::put_ShadowColor(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetShadowColor(KyColorIn(newVal)); });
}

HRESULT LabelTextEffect::get_GlowColor(OLE_COLOR* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetGlowColor(); });
}

HRESULT LabelTextEffect::put_GlowColor(OLE_COLOR newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetGlowColor(KyColorIn(newVal)); });
}

HRESULT LabelTextEffect::get_OutlineWidth(LONG* pVal) {
  return KyTextSymbolGet(label_, pVal, [](const KyTextSymbol& t) { return t.GetOutlineWidth(); });
}

HRESULT LabelTextEffect::put_OutlineWidth(LONG newVal) {
  return KyTextSymbolPut(label_, [&](KyTextSymbol& t) { t.SetOutlineWidth(newVal); });
}
