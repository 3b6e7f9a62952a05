/*
 * Forwards a host's calls to the plug-in instance it owns, with no run state of its own.
 * AttachInstance has to come first; until then members answer CO_E_OBJNOTCONNECTED.
 */
#include "control/automation/Extension.h"

#include "control/automation/KyAutomation.h"
#include "control/extension/KyExtensionInstance.h"

Extension::Extension() = default;
// Defaulted here because destroying the unique_ptr needs the complete KyExtensionInstance, which
// the header only forward-declares.
Extension::~Extension() = default;

void Extension::AttachInstance(std::unique_ptr<KyExtensionInstance> instance) { pInstance_ = std::move(instance); }

namespace {

// Shared answer of the text getters without an instance. The BSTR is set to null so that a caller
// who frees it regardless of the result does no harm.
HRESULT NoText(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return CO_E_OBJNOTCONNECTED;
}

}  // namespace

HRESULT Extension::get_ID(BSTR* pVal) {
  if (!pInstance_) return NoText(pVal);
  return KyGuard([&] { return KyTextOut(pInstance_->GetId(), pVal); });
}

HRESULT Extension::get_ParameterString(BSTR* pVal) {
  if (!pInstance_) return NoText(pVal);
  return KyGuard([&] { return KyTextOut(pInstance_->GetParameterString(), pVal); });
}

HRESULT Extension::put_ParameterString(BSTR newVal) {
  if (!pInstance_) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    pInstance_->SetParameterString(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT Extension::get_ResultString(BSTR* pVal) {
  if (!pInstance_) return NoText(pVal);
  return KyGuard([&] { return KyTextOut(pInstance_->GetResultString(), pVal); });
}

HRESULT Extension::Run(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  // Checked after the result is cleared, so a caller that ignores the HRESULT still reads
  // VARIANT_FALSE.
  if (!pInstance_) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = KyBoolOut(pInstance_->Run());
    return S_OK;
  });
}

HRESULT Extension::Stop() {
  if (!pInstance_) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    pInstance_->Stop();
    return S_OK;
  });
}

HRESULT Extension::WaitForComplete() {
  if (!pInstance_) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    pInstance_->WaitForComplete();
    return S_OK;
  });
}
