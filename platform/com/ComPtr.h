// CComPtr: a smart interface pointer that holds one reference.
#pragma once

#include <memory>
#include <utility>

#include "platform/com/ComRuntime.h"
#include "platform/com/IUnknown.h"

// Owns one counted reference to an interface. Construction from a raw pointer and copying add a
// reference, moving transfers it, and destruction gives it back. Pointers filled in by
// CoCreateInstance are stored as they arrive, without a further AddRef.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : p_(p) {  // NOLINT: converting, adds a reference like the platform's
    if (p_) p_->AddRef();
  }
  CComPtr(const CComPtr& o) : CComPtr(o.p_) {}
  CComPtr(CComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~CComPtr() { Release(); }
  CComPtr& operator=(T* p) {
    // The new pointer is counted before the old one is released, so assigning the pointer already
    // held cannot drop its count to zero in between.
    if (p) p->AddRef();
    Release();
    p_ = p;
    return *this;
  }
  CComPtr& operator=(const CComPtr& o) { return *this = o.p_; }
  CComPtr& operator=(CComPtr&& o) noexcept {
    if (this != std::addressof(o)) {  // operator& is the out-parameter form
      Release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  T* operator->() const { return p_; }
  operator T*() const { return p_; }  // NOLINT
  // Address for an out-parameter; the pointer must be empty.
  T** operator&() { return &p_; }
  T* Get() const { return p_; }
  void Release() {
    // Clears the member before the call, so code that runs during a final release and reaches this
    // pointer again finds null.
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes over the caller's reference without AddRef; Detach is the reverse.
  void Attach(T* p) {
    Release();
    p_ = p;
  }
  T* Detach() { return std::exchange(p_, nullptr); }

  template <class Q>
  HRESULT QueryInterface(Q** pp) const {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!p_) return E_POINTER;
    return p_->QueryInterface(KyUuidOf<Q>(), reinterpret_cast<void**>(pp));
  }
  HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_INPROC_SERVER) {
    Release();
    return ::CoCreateInstance(clsid, outer, context, KyUuidOf<T>(), reinterpret_cast<void**>(&p_));
  }
  HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_INPROC_SERVER) {
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, outer, context);
  }

 private:
  T* p_ = nullptr;
};
