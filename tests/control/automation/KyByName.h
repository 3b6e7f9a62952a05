// Calling automation objects by name, as a script client does: the member's
// DISPID from GetIDsOfNames, then Invoke with the arguments in declaration
// order (packed last first here) and the result in a VARIANT.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/IDispatch.h"
#include "tests/com/host/KyTestInvoke.h"

class KyByName : public KyTestArg {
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
    return KyInvokeInOrder(pDispatch_, IdOf(name), flags, std::move(args), result);
  }
  HRESULT Method(const char16_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr) const {
    return Call(name, DISPATCH_METHOD, std::move(args), result);
  }
  HRESULT Get(const char16_t* name, VARIANT* result) const { return Call(name, DISPATCH_PROPERTYGET, {}, result); }
  HRESULT Put(const char16_t* name, VARIANT value) const { return Call(name, DISPATCH_PROPERTYPUT, {value}, nullptr); }

 private:
  IDispatch* pDispatch_ = nullptr;
};
