// What a label wrapper holds of its label: the label manager and the label's
// address. The manager deletes labels (RemoveLabel, the removal of their
// layer) while a host may keep the wrapper, so the wrapper never follows a
// bare pointer it might have lost: Get() gives the label only while the
// manager still lists that very label, and the control that owns the
// manager still lives (its tie). Window thread only, like the removals.
//
// The members of the label, style and rotate wrappers are one line each
// through KyLabelGet and KyLabelPut: a wrapper whose label is gone, or one a
// client made itself, answers CO_E_OBJNOTCONNECTED (gets write 0 first).
#pragma once

#include "control/automation/KyAutomation.h"
#include "control/automation/KyControlTie.h"
#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/symbols/KyTextSymbol.h"

class KyLabelRef {
 public:
  KyLabelRef() = default;
  KyLabelRef(const KyControlTie& tie, LabelControl* labels, KyLabel* label)
      : tie_(tie), pLabels_(label ? labels : nullptr), pLabel_(labels ? label : nullptr) {}

  // The label, or null when none was attached, the control is gone or the
  // manager dropped it.
  KyLabel* Get() const { return pLabel_ && tie_.IsAlive() && pLabels_->Contains(pLabel_) ? pLabel_ : nullptr; }
  LabelControl* GetLabelControl() const { return pLabels_; }

 private:
  KyControlTie tie_;
  LabelControl* pLabels_ = nullptr;  // not owned; lives as long as the control
  KyLabel* pLabel_ = nullptr;        // not owned; compared, followed only once found again
};

// *pVal = read(label) for the live label.
template <class T, class Read>
HRESULT KyLabelGet(const KyLabelRef& ref, T* pVal, Read read) {
  if (!pVal) return E_POINTER;
  *pVal = T{};
  KyLabel* label = ref.Get();
  if (!label) return CO_E_OBJNOTCONNECTED;
  *pVal = static_cast<T>(read(*label));
  return S_OK;
}

// write(label) for the live label.
template <class Write>
HRESULT KyLabelPut(const KyLabelRef& ref, Write write) {
  KyLabel* label = ref.Get();
  if (!label) return CO_E_OBJNOTCONNECTED;
  write(*label);
  return S_OK;
}

// The same on the label's text symbol.
template <class T, class Read>
HRESULT KyTextSymbolGet(const KyLabelRef& ref, T* pVal, Read read) {
  return KyLabelGet(ref, pVal, [&](KyLabel& l) { return read(*l.GetTextSymbol()); });
}
template <class Write>
HRESULT KyTextSymbolPut(const KyLabelRef& ref, Write write) {
  return KyLabelPut(ref, [&](KyLabel& l) { write(*l.GetTextSymbol()); });
}
