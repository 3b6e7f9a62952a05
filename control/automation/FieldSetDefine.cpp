// FieldSetDefine.
#include "control/automation/FieldSetDefine.h"

#include "control/automation/KyAutomation.h"

HRESULT FieldSetDefine::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(vecColumns_.size());
  return S_OK;
}

// All three public adders end here. The result turns true only after push_back, so a failed
// conversion or allocation leaves VARIANT_FALSE and the earlier columns untouched. The same name
// added twice gives two columns.
HRESULT FieldSetDefine::Add(BSTR name, LONG type, LONG width, LONG decimals, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  return KyGuard([&] {
    vecColumns_.push_back({KyTextIn(name), type, width, decimals});
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT FieldSetDefine::AddStringField(BSTR FieldName, LONG Width, VARIANT_BOOL* pVal) {
  return Add(FieldName, KyString, Width, 0, pVal);
}

HRESULT FieldSetDefine::AddIntegerField(BSTR FieldName, LONG Width, VARIANT_BOOL* pVal) {
  return Add(FieldName, KyInteger, Width, 0, pVal);
}

// Width 12 and Decima 3 are stored as a KyDouble column with nWidth 12 and nDecimals 3.
HRESULT FieldSetDefine::AddFloatField(BSTR FieldName, LONG Width, LONG Decima, VARIANT_BOOL* pVal) {
  return Add(FieldName, KyDouble, Width, Decima, pVal);
}
