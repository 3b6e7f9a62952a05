// Calling automation objects by name, as a script client does: the member's
// DISPID from GetIDsOfNames, then Invoke with the arguments in declaration
// order (packed last first here) and the result in a VARIANT.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/IDispatch.h"
#include "tests/com/host/KyComHostFixture.h"

class KyByName {
 public:
  explicit KyByName(IUnknown* object) {
    if (object) object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch_));
  }
  ~KyByName() {
    if (pDispatch_) pDispatch_->Release();
  }
  KyByName(const KyByName&) = delete;
  KyByName& operator=(const KyByName&) = delete;

  // DISPID_UNKNOWN when the name is not found.
  DISPID IdOf(const char16_t* name) const {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (!pDispatch_ || FAILED(pDispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
      return DISPID_UNKNOWN;
    return id;
  }
  HRESULT Call(const char16_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) const {
    if (!pDispatch_) return E_NOINTERFACE;
    std::vector<VARIANT> packed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {packed.data(), nullptr, static_cast<UINT>(packed.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    return pDispatch_->Invoke(IdOf(name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
  }
  HRESULT Method(const char16_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr) const {
    return Call(name, DISPATCH_METHOD, std::move(args), result);
  }
  HRESULT Get(const char16_t* name, VARIANT* result) const { return Call(name, DISPATCH_PROPERTYGET, {}, result); }
  HRESULT Put(const char16_t* name, VARIANT value) const { return Call(name, DISPATCH_PROPERTYPUT, {value}, nullptr); }

  static VARIANT Long(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
  }
  static VARIANT Real(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
  }
  // The BSTR stays the holder's.
  static VARIANT Text(const KyTestBstr& s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = s.Get();
    return x;
  }
  // The object stays the caller's.
  static VARIANT Object(IDispatch* p) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = p;
    return x;
  }

 private:
  IDispatch* pDispatch_ = nullptr;
};
