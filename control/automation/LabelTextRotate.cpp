/*
 * Passes the settings for text that follows a polyline between automation clients and the label.
 * Unlike the text effect and text offset objects, it goes through KyLabelGet and KyLabelPut,
 * because these settings are reached on the KyLabel itself and not on its text symbol. Spacing and
 * repeat are written without looking at the rotate flag, so a client may set them before or after
 * enabling it.
 */
#include "control/automation/LabelTextRotate.h"

HRESULT LabelTextRotate::get_Enable(VARIANT_BOOL* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return KyBoolOut(l.GetRotateEnable()); });
}

HRESULT LabelTextRotate::put_Enable(VARIANT_BOOL newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetRotateEnable(KyBoolIn(newVal)); });
}

HRESULT LabelTextRotate::get_SpaceBetweenChar(LONG* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return l.GetSpaceBetweenChar(); });
}

HRESULT LabelTextRotate::put_SpaceBetweenChar(LONG newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetSpaceBetweenChar(newVal); });
}

HRESULT LabelTextRotate::get_SpaceBetweenWord(LONG* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return l.GetSpaceBetweenWord(); });
}

HRESULT LabelTextRotate::put_SpaceBetweenWord(LONG newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetSpaceBetweenWord(newVal); });
}

HRESULT LabelTextRotate::get_Repeat(VARIANT_BOOL* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return KyBoolOut(l.GetRotateRepeat()); });
}

HRESULT LabelTextRotate::put_Repeat(VARIANT_BOOL newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetRotateRepeat(KyBoolIn(newVal)); });
}
