// The class library's object templates: reference counting, QueryInterface
// through a per-class interface list, aggregation and creation.
//
// A class derives CComObjectRoot and its interfaces and lists them:
//
//   class Counter : public CComObjectRoot, public KyDispatchImpl<ICounter> {
//    public:
//     using Interfaces = KyInterfaceList<ICounter, IDispatch>;
//     HRESULT FinalConstruct();  // optional, after construction
//     void FinalRelease();       // optional, before destruction
//     ... members of ICounter ...
//   };
//
// and is made with CComObject<Counter>::CreateInstance (reference count 0) or,
// by class factories, with CComCreator<Counter> (aggregated when an outer
// unknown is given). The first listed interface is the object's identity
// (IUnknown). Where an interface is reached through more than one base (two
// dual interfaces both derive IDispatch) name the path:
// KyInterfaceVia<IDispatch, ICounter>.
//
// Every live object and server lock counts in this binary's module lock count
// g_nKyComModuleLocks, which DllCanUnloadNow reads; the count is private to each
// module (hidden visibility), so two modules never share it.
#pragma once

#include <atomic>
#include <new>

#include "platform/com/IUnknown.h"

__attribute__((visibility("hidden"))) inline std::atomic<LONG> g_nKyComModuleLocks{0};

template <class I, class Path = I>
struct KyInterfaceVia {};
template <class... Entries>
struct KyInterfaceList {};

namespace ky_com_detail {

template <class E>
struct EntryTraits {
  using Interface = E;
  using Path = E;
};
template <class I, class P>
struct EntryTraits<KyInterfaceVia<I, P>> {
  using Interface = I;
  using Path = P;
};

template <class E, class T>
void* CastTo(T* p) {
  using Tr = EntryTraits<E>;
  return static_cast<typename Tr::Interface*>(static_cast<typename Tr::Path*>(p));
}

template <class T, class First, class... Rest>
IUnknown* Identity(T* p, KyInterfaceList<First, Rest...>) {
  return static_cast<IUnknown*>(static_cast<typename EntryTraits<First>::Interface*>(CastTo<First>(p)));
}

// The listed interface with id riid, or null. IID_IUnknown gives the identity.
template <class T, class... Es>
void* Find(T* p, REFIID riid, KyInterfaceList<Es...> list) {
  if (IsEqualIID(riid, IID_IUnknown)) return Identity(p, list);
  void* found = nullptr;
  ((IsEqualIID(riid, KyIidOf<typename EntryTraits<Es>::Interface>::value) ? (found = CastTo<Es>(p), true) : false) ||
   ...);
  return found;
}

// Reference count given to an object while it is destroyed, so that calls of
// its own AddRef/Release in FinalRelease never free it twice.
constexpr LONG kDestroyingRef = 1 << 28;

// Runs the FinalConstruct of object (or of the part of it that holds the
// class) with the count ref held at 1, since FinalConstruct may QI and
// release itself; then hands object out with count 0, or destroys it and
// returns the failure.
template <class Object, class Part>
HRESULT FinishCreation(Object* object, std::atomic<LONG>& ref, Part& part, Object** pp) {
  ref = 1;
  HRESULT hr;
  try {
    hr = part.FinalConstruct();
  } catch (...) {
    hr = E_OUTOFMEMORY;
  }
  ref = 0;
  if (FAILED(hr)) {
    delete object;
    return hr;
  }
  *pp = object;
  return S_OK;
}

}  // namespace ky_com_detail

// State every object class shares. FinalConstruct and FinalRelease are hooks a
// class may hide with its own.
class CComObjectRoot {
 public:
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  // The unknown that controls this object's life: the outer object when
  // aggregated, the object itself otherwise.
  IUnknown* GetControllingUnknown() const { return m_pControllingUnknown; }

 protected:
  CComObjectRoot() = default;
  ~CComObjectRoot() = default;
  CComObjectRoot(const CComObjectRoot&) = delete;
  CComObjectRoot& operator=(const CComObjectRoot&) = delete;

  std::atomic<LONG> m_dwRef{0};
  IUnknown* m_pOuterUnknown = nullptr;  // aggregating object, null when not aggregated
  IUnknown* m_pControllingUnknown = nullptr;
};

// A stand-alone object of class T.
template <class T>
class CComObject final : public T {
 public:
  CComObject() {
    ++g_nKyComModuleLocks;
    this->m_pControllingUnknown = ky_com_detail::Identity(static_cast<T*>(this), typename T::Interfaces{});
  }
  ~CComObject() {
    this->m_dwRef = ky_com_detail::kDestroyingRef;
    this->FinalRelease();
    --g_nKyComModuleLocks;
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = ky_com_detail::Find(static_cast<T*>(this), riid, typename T::Interfaces{});
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++this->m_dwRef); }
  ULONG Release() override {
    const LONG n = --this->m_dwRef;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  // Allocates, constructs and runs FinalConstruct; the object starts with
  // reference count 0. E_POINTER for a null pp, E_OUTOFMEMORY when the
  // allocation or constructor fails, FinalConstruct's failure otherwise (the
  // object is then destroyed). *pp is null on failure.
  static HRESULT CreateInstance(CComObject<T>** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    CComObject<T>* p = nullptr;
    try {
      p = new CComObject<T>();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return ky_com_detail::FinishCreation(p, p->m_dwRef, *p, pp);
  }
};

// The inner part of an aggregated object: every IUnknown call goes to the
// outer object.
template <class T>
class CComContainedObject final : public T {
 public:
  explicit CComContainedObject(IUnknown* outer) {
    this->m_pOuterUnknown = outer;
    this->m_pControllingUnknown = outer;
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return this->m_pOuterUnknown->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return this->m_pOuterUnknown->AddRef(); }
  ULONG Release() override { return this->m_pOuterUnknown->Release(); }
};

// An object of class T aggregated by an outer object. This is the inner,
// non-delegating unknown the outer object holds; it keeps its own count.
template <class T>
class CComAggObject final : public IUnknown {
 public:
  explicit CComAggObject(IUnknown* outer) : contained_(outer) { ++g_nKyComModuleLocks; }
  ~CComAggObject() {
    m_dwRef = ky_com_detail::kDestroyingRef;
    contained_.FinalRelease();
    --g_nKyComModuleLocks;
  }
  CComAggObject(const CComAggObject&) = delete;
  CComAggObject& operator=(const CComAggObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = ky_com_detail::Find(static_cast<T*>(&contained_), riid, typename T::Interfaces{});
    if (!*ppv) return E_NOINTERFACE;
    contained_.AddRef();  // the outer object's count, as for any delegating interface
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_dwRef); }
  ULONG Release() override {
    const LONG n = --m_dwRef;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  // As CComObject<T>::CreateInstance, for the given outer object (not null).
  static HRESULT CreateInstance(IUnknown* outer, CComAggObject<T>** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!outer) return E_INVALIDARG;
    CComAggObject<T>* p = nullptr;
    try {
      p = new CComAggObject<T>(outer);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return ky_com_detail::FinishCreation(p, p->m_dwRef, p->contained_, pp);
  }

 private:
  std::atomic<LONG> m_dwRef{0};
  CComContainedObject<T> contained_;
};

// Creation by class factories: stand-alone, or aggregated when outer is given
// (then riid must be IID_IUnknown: CLASS_E_NOAGGREGATION otherwise).
template <class T>
struct CComCreator {
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) {
      if (!IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
      CComAggObject<T>* p;
      const HRESULT hr = CComAggObject<T>::CreateInstance(outer, &p);
      if (FAILED(hr)) return hr;
      return Hand(p, riid, ppv);
    }
    CComObject<T>* p;
    const HRESULT hr = CComObject<T>::CreateInstance(&p);
    if (FAILED(hr)) return hr;
    return Hand(p, riid, ppv);
  }

 private:
  // Asks a fresh object (count 0) for riid; frees it when it has none.
  template <class O>
  static HRESULT Hand(O* p, REFIID riid, void** ppv) {
    p->AddRef();
    const HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
  }
};
