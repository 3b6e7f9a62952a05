/*
 * Keeps no state between calls, so its members work in any order, even Stop or the result before
 * Run.
 */
#include "control/automation/KyExtension.h"

#include "control/automation/KyAutomation.h"

HRESULT KyExtension::Run(IDispatch*, VARIANT_BOOL* pVal) { return KyOut(pVal, VARIANT_TRUE); }

HRESULT KyExtension::SetParameters(BSTR) { return S_OK; }

HRESULT KyExtension::GetResultAsString(BSTR* pVal) { return KyTextOut(std::string(), pVal); }

HRESULT KyExtension::Stop() { return S_OK; }
