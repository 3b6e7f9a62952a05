// The test counter.
#include "tests/com/module/Counter.h"

#include <cmath>

#include "platform/com/OleColor.h"
#include "platform/com/SafeArray.h"

namespace {

// Process-wide: each Counter made later takes this name until it is set again, and MakeSibling
// sets it too.
std::u16string g_nextName = u"counter";

BSTR ToBstr(const std::u16string& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

}  // namespace

void SetNextCounterName(const std::u16string& name) { g_nextName = name; }

Counter::Counter() : strName_(g_nextName) { AddConnectionPoint(DIID__ICounterEvents); }

// A name that starts with fail makes creation fail; rfind from position 0 tests the prefix only.
HRESULT Counter::FinalConstruct() { return strName_.rfind(u"fail", 0) == 0 ? E_FAIL : S_OK; }

// Count changes on a live counter go through here so that sinks hear of them. grew is worked out
// before the old value is lost, and the new one is stored before the event, so a sink that calls
// get_Count sees it. Setting an equal value still fires, with VARIANT_FALSE.
void Counter::SetCount(LONG value) {
  const bool grew = value > nCount_;
  nCount_ = value;
  Fire_OnChanged(value, grew ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT Counter::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nCount_;
  return S_OK;
}

HRESULT Counter::put_Count(LONG newVal) {
  SetCount(newVal);
  return S_OK;
}

HRESULT Counter::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = ToBstr(strName_);
  return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT Counter::put_Name(BSTR newVal) {
  // SysStringLen gives 0 for null, which clears the name; otherwise the explicit length keeps
  // embedded zeros.
  strName_.assign(newVal ? newVal : u"", SysStringLen(newVal));
  return S_OK;
}

HRESULT Counter::get_Colour(OLE_COLOR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = clrColour_;
  return S_OK;
}

HRESULT Counter::put_Colour(OLE_COLOR newVal) {
  COLORREF c;
  if (FAILED(OleTranslateColor(newVal, nullptr, &c))) return E_INVALIDARG;
  // System colours are stored as the RGB they translate to; a refused value leaves the old colour.
  clrColour_ = c;
  return S_OK;
}

HRESULT Counter::get_Shade(KyShadeEnum* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nShade_;
  return S_OK;
}

HRESULT Counter::put_Shade(KyShadeEnum newVal) {
  nShade_ = newVal;
  return S_OK;
}

HRESULT Counter::get_Enabled(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = bEnabled_;
  return S_OK;
}

HRESULT Counter::put_Enabled(VARIANT_BOOL newVal) {
  bEnabled_ = newVal;  // kept as given: the tests see what arrived
  return S_OK;
}

HRESULT Counter::get_Address(OLE_HANDLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = reinterpret_cast<OLE_HANDLE>(this);
  return S_OK;
}

HRESULT Counter::Add(LONG Amount, DOUBLE Factor, LONG* pVal) {
  if (!pVal) return E_POINTER;
  // lround rounds halves away from zero: 3 * 0.5 = 1.5 adds 2. The result is read after the event,
  // so it includes a change made by a sink meanwhile.
  SetCount(nCount_ + static_cast<LONG>(std::lround(Amount * Factor)));
  *pVal = nCount_;
  return S_OK;
}

HRESULT Counter::Reset() {
  SetCount(0);
  return S_OK;
}

HRESULT Counter::Describe(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const std::string count = std::to_string(nCount_);
  *pVal = ToBstr(strName_ + u"=" + std::u16string(count.begin(), count.end()));
  return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT Counter::AddFrom(ICounter* Other, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  LONG other;
  // A null or failing Other is no error: S_OK with VARIANT_FALSE, and no event.
  if (!Other || FAILED(Other->get_Count(&other))) return S_OK;
  SetCount(nCount_ + other);
  *pVal = VARIANT_TRUE;
  return S_OK;
}

HRESULT Counter::SumArray(VARIANT Values, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  SAFEARRAY* array = nullptr;
  if (Values.vt == (VT_ARRAY | VT_R8))
    array = Values.parray;
  else if (Values.vt == (VT_BYREF | VT_ARRAY | VT_R8) && Values.pparray)
    array = *Values.pparray;
  if (!array || SafeArrayGetDim(array) != 1) return DISP_E_TYPEMISMATCH;
  // Bounds are inclusive and need not start at 0; an empty array has hi = lo - 1 and sums to 0.
  LONG lo, hi;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  double sum = 0;
  for (LONG i = lo; i <= hi; ++i) {
    double v;
    SafeArrayGetElement(array, &i, &v);
    sum += v;
  }
  *pVal = sum;
  return S_OK;
}

HRESULT Counter::Scale(FLOAT Factor, SHORT Times, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nCount_ * static_cast<double>(Factor) * Times;
  return S_OK;
}

HRESULT Counter::MakeSibling(ICounter** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // The name travels through g_nextName, where the new object's constructor picks it up. The count
  // is copied straight into the field below, without an event.
  SetNextCounterName(strName_);
  CComObject<Counter>* sibling;
  const HRESULT hr = CComObject<Counter>::CreateInstance(&sibling);
  if (FAILED(hr)) return hr;
  sibling->nCount_ = nCount_;
  // CreateInstance gave no reference; this one is the caller's to release.
  sibling->AddRef();
  *pVal = sibling;
  return S_OK;
}

HRESULT Counter::Rename(BSTR NewName) {
  put_Name(NewName);
  // put_Name sends no event, so it is fired here, once the new name is stored.
  Fire_OnRenamed(NewName);
  return S_OK;
}

HRESULT Counter::Fail(LONG* pVal) {
  if (pVal) *pVal = 0;
  return E_FAIL;
}
