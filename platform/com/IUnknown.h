// The root interface of every component object. Interface classes declare
// only pure virtual members, in slot order, and no virtual destructor (one
// would shift the slots); an object is freed by its last Release.
#pragma once

#include "platform/com/ComErrors.h"
#include "platform/com/Guid.h"

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};
using LPUNKNOWN = IUnknown*;

// The interface id of an interface class: KyIidOf<IFoo>::value. Every
// interface specialises it next to its declaration; a missing one is a
// compile error, never a wrong id.
template <class I>
struct KyIidOf;
template <>
struct KyIidOf<IUnknown> {
  static constexpr const IID& value = IID_IUnknown;
};
template <class I>
constexpr const IID& KyUuidOf() {
  return KyIidOf<I>::value;
}
