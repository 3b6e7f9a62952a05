// IPersistPropertyBag for a control whose only saved state is its extent,
// the way the class library's property map saves it: "_cx" and "_cy" in
// HIMETRIC units, as VT_I4. T is a KyOleControlImpl (its GetExtent and
// SetExtent hold the value). A name the bag lacks keeps the current value;
// any other read failure is returned. No state of the control is dirty.
#pragma once

#include "platform/com/IOleObject.h"
#include "platform/com/IPersistPropertyBag.h"

template <class T, const CLSID* pclsid>
class KyPersistExtentImpl : public IPersistPropertyBag {
 public:
  HRESULT GetClassID(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = *pclsid;
    return S_OK;
  }
  HRESULT InitNew() override {
    SIZEL size = {kDefaultExtent, kDefaultExtent};
    return static_cast<T*>(this)->SetExtent(DVASPECT_CONTENT, &size);
  }
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override {
    if (!pPropBag) return E_POINTER;
    SIZEL size{};
    HRESULT hr = static_cast<T*>(this)->GetExtent(DVASPECT_CONTENT, &size);
    if (SUCCEEDED(hr)) hr = ReadOne(pPropBag, u"_cx", pErrorLog, size.cx);
    if (SUCCEEDED(hr)) hr = ReadOne(pPropBag, u"_cy", pErrorLog, size.cy);
    if (FAILED(hr)) return hr;
    return static_cast<T*>(this)->SetExtent(DVASPECT_CONTENT, &size);
  }
  HRESULT Save(IPropertyBag* pPropBag, BOOL, BOOL) override {
    if (!pPropBag) return E_POINTER;
    SIZEL size{};
    HRESULT hr = static_cast<T*>(this)->GetExtent(DVASPECT_CONTENT, &size);
    if (SUCCEEDED(hr)) hr = WriteOne(pPropBag, u"_cx", size.cx);
    if (SUCCEEDED(hr)) hr = WriteOne(pPropBag, u"_cy", size.cy);
    return hr;
  }

 protected:
  KyPersistExtentImpl() = default;
  ~KyPersistExtentImpl() = default;

 private:
  static constexpr LONG kDefaultExtent = 5080;  // two inches

  static HRESULT ReadOne(IPropertyBag* bag, LPCOLESTR name, IErrorLog* log, LONG& value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    HRESULT hr = bag->Read(name, &v, log);
    if (hr == E_INVALIDARG) return S_OK;  // not in the bag: keep what stands
    if (SUCCEEDED(hr)) hr = VariantChangeType(&v, &v, 0, VT_I4);
    if (SUCCEEDED(hr)) value = v.lVal;
    VariantClear(&v);
    return hr;
  }
  static HRESULT WriteOne(IPropertyBag* bag, LPCOLESTR name, LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return bag->Write(name, &v);
  }
};
