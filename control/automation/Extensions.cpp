/*
 * Passes registration and creation on to the control's ExtensionControl, which keeps the registry,
 * and wraps each new instance in an Extension.
 */
#include "control/automation/Extensions.h"

#include <memory>

#include "control/automation/Extension.h"
#include "control/automation/KyAutomation.h"
#include "control/extension/ExtensionControl.h"
#include "control/extension/KyExtensionInstance.h"

// Both values must come from the same control: the raw pointer is followed only while the tie
// reports that control alive.
void Extensions::SetExtensionsOwner(const KyControlTie& tie, ExtensionControl* extensions) {
  tie_ = tie;
  pExtensionControl_ = extensions;
}

HRESULT Extensions::Register(BSTR ExtensionName, BSTR ProgID, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = KyBoolOut(pExtensionControl_->Register(KyTextIn(ExtensionName), KyTextIn(ProgID)));
    return S_OK;
  });
}

HRESULT Extensions::CreateExtension(BSTR ID, BSTR ExtensionName, IExtension** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    std::unique_ptr<KyExtensionInstance> instance(
        pExtensionControl_->CreateExtension(KyTextIn(ID), KyTextIn(ExtensionName)));
    if (!instance) return S_OK;
    // The lambda moves the instance into the new object. If no object can be made, the lambda does
    // not run and the local unique_ptr destroys the instance.
    return KyHandOut<Extension>(pVal, [&](Extension& e) { e.AttachInstance(std::move(instance)); });
  });
}
