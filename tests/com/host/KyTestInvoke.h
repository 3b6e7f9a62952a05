// Calling through IDispatch as a script client does: arguments made as plain
// VARIANTs and passed in declaration order (packed last first here), a put
// with its one named DISPID_PROPERTYPUT argument.
#pragma once

#include <vector>

#include "platform/com/IDispatch.h"
#include "tests/com/host/KyComHostFixture.h"

// Arguments that borrow what they hold: clearing them is not the test's job.
struct KyTestArg {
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
};

inline HRESULT KyInvokeInOrder(IDispatch* dispatch, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                               EXCEPINFO* info = nullptr, UINT* argErr = nullptr) {
  std::vector<VARIANT> packed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {packed.data(), nullptr, static_cast<UINT>(packed.size()), 0};
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, info, argErr);
}
