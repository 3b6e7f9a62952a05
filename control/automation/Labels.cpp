/*
 * Lets automation clients add, look up, walk and remove the labels of one control by forwarding to
 * its LabelControl. The public members test Manager() before using pLabelControl_, because the raw
 * pointer says nothing about whether the control still lives. Labels found by lookup or by walking
 * leave through HandOutLabel, which wraps them in a new Label object. The walk position stays in
 * the client's iterator, so a walk can continue through another Labels object of the same control.
 */
#include "control/automation/Labels.h"

#include <memory>

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLabelRef.h"
#include "control/automation/Label.h"
#include "control/automation/LabelIterator.h"
#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/layers/LayerControl.h"

void Labels::SetLabelsOwner(const KyControlTie& tie, LabelControl* labels, RendererControl* renderer) {
  tie_ = tie;
  pLabelControl_ = labels;
  pRendererControl_ = renderer;
}

HRESULT Labels::HandOutLabel(KyLabel* label, ILabel** pVal) const {
  // Both callers have already set *pVal to null, so a label that was not found ends as null with
  // S_OK.
  if (!label) return S_OK;
  const KyLabelRef ref(tie_, pLabelControl_, label);
  return KyHandOut<Label>(pVal, [&](Label& l) { l.AttachLabel(ref, pRendererControl_); });
}

HRESULT Labels::AddLabel(BSTR LayerName, BSTR LabelExpression, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    LayerControl* layers = pLabelControl_->GetLayerControl();
    KyLayer* layer = layers ? layers->FindLayer(KyTextIn(LayerName)) : nullptr;
    if (!layer) return S_OK;
    auto label = std::make_unique<KyLabel>(layer, KyTextIn(LabelExpression), pLabelControl_->GetRectList());
    // A rejected label still belongs to the unique_ptr and is deleted on this return; only a valid
    // one is released to the manager below.
    if (!label->IsExpressionValid()) return S_OK;
    pLabelControl_->AddLabel(label.release());
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT Labels::ResetIterator(BSTR LayerName, ILabelIterator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    auto iterator = std::make_unique<KyLabelIterator>(KyTextIn(LayerName));
    // The manager has to position the iterator before the move in the next statement, which leaves
    // this pointer empty.
    pLabelControl_->ResetIterator(*iterator);
    return KyHandOut<LabelIterator>(pVal, [&](LabelIterator& it) { it.Attach(std::move(iterator)); });
  });
}

HRESULT Labels::NextIterator(ILabelIterator* Iterator, ILabel** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    LabelIterator* it = KyGetImplementation<LabelIterator>(Iterator);
    KyLabelIterator* walk = it ? it->Get() : nullptr;
    return walk ? HandOutLabel(pLabelControl_->NextLabel(*walk), pVal) : S_OK;
  });
}

HRESULT Labels::RemoveLabel(ILabel* pILabel) {
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const Label* object = KyGetImplementation<Label>(pILabel);
    // Only a label this manager still lists: another control's, or one
    // already removed, is left alone.
    KyLabel* label = object ? object->GetLabel() : nullptr;
    // Testing label first also covers a null object, since a null object always gives a null
    // label.
    if (label && object->GetLabelControl() == pLabelControl_) pLabelControl_->RemoveLabel(label);
    return S_OK;
  });
}

HRESULT Labels::GetLabel(BSTR LayerName, BSTR LabelExpressionString, ILabel** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    return HandOutLabel(pLabelControl_->GetLabel(KyTextIn(LayerName), KyTextIn(LabelExpressionString)), pVal);
  });
}
