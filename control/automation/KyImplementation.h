// Reaching the implementation object behind an interface pointer a client
// passes in: a member that takes an ICoordinateList reads the points of the
// CoordinateList behind it, not its interface. Every automation class answers
// the private interface IKyImplementation (in no type library), which says
// which class it is; a null pointer, an object of another implementation or
// one of our objects of another class gives null, and is never read as ours.
//
//   class CoordinateList : public CComObjectRoot, public KyDispatchImpl<ICoordinateList>,
//                          public KyImplementationOf<CoordinateList> {
//     using Interfaces = KyInterfaceList<ICoordinateList, IDispatch, IKyImplementation>;
//   ...
//   if (CoordinateList* list = KyGetImplementation<CoordinateList>(pCoordList)) ...
#pragma once

#include "platform/com/IUnknown.h"

inline constexpr IID IID_IKyImplementation = {
    0xCCE1148F, 0xDE65, 0x5977, {0xA3, 0x50, 0xAA, 0x77, 0x66, 0x40, 0xAC, 0x60}};

struct IKyImplementation : public IUnknown {
  // Identifies the class: the address of KyClassTag<T>::value.
  virtual const void* KyGetClassTag() = 0;
};
template <>
struct KyIidOf<IKyImplementation> {
  static constexpr const IID& value = IID_IKyImplementation;
};

// One writable byte per class: its address is the class's tag (writable so
// that no linker folds two of them into one).
template <class T>
struct KyClassTag {
  static inline char value = 0;
};

template <class T>
class KyImplementationOf : public IKyImplementation {
 public:
  const void* KyGetClassTag() override { return &KyClassTag<T>::value; }
};

// The T behind p, or null. The caller's reference on p keeps the object alive
// for as long as the result is used.
template <class T, class I>
T* KyGetImplementation(I* p) {
  if (!p) return nullptr;
  IKyImplementation* impl = nullptr;
  if (FAILED(p->QueryInterface(IID_IKyImplementation, reinterpret_cast<void**>(&impl))) || !impl) return nullptr;
  const void* tag = impl->KyGetClassTag();
  impl->Release();
  if (tag != &KyClassTag<T>::value) return nullptr;
  return static_cast<T*>(static_cast<KyImplementationOf<T>*>(impl));
}
