/*
 * Serves a label's properties to a host and creates the objects for its style parts. AttachLabel
 * comes first; after that each getter checks that the label still lives before it makes a part or
 * reads a value. The parts receive the same label reference, so they work on the label itself and
 * not on this object.
 */
#include "control/automation/Label.h"

#include "control/automation/LabelFont.h"
#include "control/automation/LabelTextBox.h"
#include "control/automation/LabelTextEffect.h"
#include "control/automation/LabelTextOffset.h"
#include "control/automation/LabelTextRotate.h"
#include "control/automation/Visiblility.h"

// The renderer is kept just to be passed on to the Visibility object; nothing else here uses it.
void Label::AttachLabel(const KyLabelRef& label, RendererControl* renderer) {
  label_ = label;
  pRendererControl_ = renderer;
}

template <class T, class I>
HRESULT Label::HandOutPart(I** pVal) const {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // Checked before anything is created, so a removed label gives an error and not a part that
  // could do nothing.
  if (!label_.Get()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOut<T>(pVal, [&](T& part) { part.AttachLabel(label_); }); });
}

// Kept apart from HandOutPart because this object's AttachLabel also needs the renderer.
HRESULT Label::get_Visibility(IVisibility** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!label_.Get()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOut<Visiblility>(pVal, [&](Visiblility& v) { v.AttachLabel(label_, pRendererControl_); }); });
}

HRESULT Label::get_Font(ILabelFont** pVal) { return HandOutPart<LabelFont>(pVal); }
HRESULT Label::get_Effect(ILabelTextEffect** pVal) { return HandOutPart<LabelTextEffect>(pVal); }
HRESULT Label::get_Offset(ILabelTextOffset** pVal) { return HandOutPart<LabelTextOffset>(pVal); }
HRESULT Label::get_TextBox(ILabelTextBox** pVal) { return HandOutPart<LabelTextBox>(pVal); }
HRESULT Label::get_Rotate(ILabelTextRotate** pVal) { return HandOutPart<LabelTextRotate>(pVal); }

HRESULT Label::get_ExpressionString(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyLabel* label = label_.Get();
  if (!label) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(label->GetExpressionString(), pVal); });
}

HRESULT Label::get_SmartLabel(VARIANT_BOOL* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return KyBoolOut(l.GetSmartLabel()); });
}

// Converts the flag on the way in, as the getter does on the way out: VARIANT_TRUE is -1, not 1,
// so the raw values must not be mixed with bool.
HRESULT Label::put_SmartLabel(VARIANT_BOOL newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetSmartLabel(KyBoolIn(newVal)); });
}

HRESULT Label::get_AlwaysOnPolygon(VARIANT_BOOL* pVal) {
  return KyLabelGet(label_, pVal, [](const KyLabel& l) { return KyBoolOut(l.GetAlwaysOnPolygon()); });
}

HRESULT Label::put_AlwaysOnPolygon(VARIANT_BOOL newVal) {
  return KyLabelPut(label_, [&](KyLabel& l) { l.SetAlwaysOnPolygon(KyBoolIn(newVal)); });
}
