// What a host's sink for the test counter's events has in common: the
// interfaces it answers and an IDispatch without type information or names.
// A sink adds its Invoke.
#pragma once

#include "platform/com/ComObject.h"
#include "tests/com/module/KyTestLib.h"

class KyCounterEventsSink : public CComObjectRoot, public _ICounterEvents {
 public:
  using Interfaces = KyInterfaceList<_ICounterEvents, IDispatch>;

  HRESULT GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};
