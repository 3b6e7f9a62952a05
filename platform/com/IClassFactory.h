// The class object of a creatable class: makes instances (aggregated when an
// outer unknown is given) and locks the module that holds it.
#pragma once

#include "platform/com/IUnknown.h"

inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : public IUnknown {
  // pUnkOuter: the aggregating object, or null; with an outer object riid
  // must be IID_IUnknown (CLASS_E_NOAGGREGATION otherwise).
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;
};
template <>
struct KyIidOf<IClassFactory> {
  static constexpr const IID& value = IID_IClassFactory;
};
