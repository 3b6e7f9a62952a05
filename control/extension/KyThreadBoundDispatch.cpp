// Thread-bound dispatch wrappers: a call is a closure sent to the window.
#include "control/extension/KyThreadBoundDispatch.h"

#include <atomic>
#include <functional>
#include <new>
#include <vector>

#include "engine/messages/KyControlMessages.h"
#include "platform/com/ComErrors.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace {

// Private: answers only for our wrappers, so they can be unwrapped.
const IID IID_IKyThreadBoundDispatch = {0x3c7e0f4a, 0x9d21, 0x5b8e, {0x91, 0x6a, 0x27, 0xd4, 0x0b, 0x5f, 0xe3, 0x18}};

struct KyBoundCall {
  std::function<HRESULT()> run;
  HRESULT hr = RPC_E_DISCONNECTED;  // stays so when the window never ran it
};

// Runs fn on the window's thread (directly when already there).
HRESULT RunOnWindowThread(HWND hWnd, std::function<HRESULT()> fn) {
  KyBoundCall call{std::move(fn)};
  if (!IsWindow(hWnd)) return RPC_E_DISCONNECTED;
  SendMessageA(hWnd, WM_KY_EXTENSION_CALL, 0, reinterpret_cast<LPARAM>(&call));
  return call.hr;
}

class KyBoundDispatch final : public IDispatch {
 public:
  KyBoundDispatch(IDispatch* target, HWND hWnd, bool hold) : pTarget_(target), hWnd_(hWnd), bHold_(hold) {
    if (bHold_) pTarget_->AddRef();
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IKyThreadBoundDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++nRefs_; }
  ULONG Release() override {
    const ULONG left = --nRefs_;
    if (left == 0) {
      if (bHold_) {
        IDispatch* target = pTarget_;
        // The object goes on its own thread; with the window gone there is
        // no such thread left to run it on.
        if (RunOnWindowThread(hWnd_, [target] {
              target->Release();
              return S_OK;
            }) != S_OK)
          target->Release();
      }
      delete this;
    }
    return left;
  }

  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    IDispatch* target = pTarget_;
    return RunOnWindowThread(hWnd_, [=] { return target->GetIDsOfNames(riid, names, count, lcid, ids); });
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    IDispatch* target = pTarget_;
    const HWND hWnd = hWnd_;
    return RunOnWindowThread(hWnd_, [=]() -> HRESULT {
      // Our own wrappers handed back in reach the object as the object itself.
      DISPPARAMS call = params ? *params : DISPPARAMS{};
      std::vector<VARIANT> args;
      if (params && params->cArgs) {
        args.assign(params->rgvarg, params->rgvarg + params->cArgs);
        for (VARIANT& v : args) {
          if (v.vt == VT_DISPATCH && v.pdispVal) {
            if (KyBoundDispatch* bound = AsBound(v.pdispVal)) v.pdispVal = bound->pTarget_;
          }
        }
        call.rgvarg = args.data();
      }
      const HRESULT hr = target->Invoke(id, riid, lcid, flags, &call, result, excep, argErr);
      if (SUCCEEDED(hr) && result) Wrap(*result, hWnd);
      return hr;
    });
  }

 private:
  ~KyBoundDispatch() = default;

  static KyBoundDispatch* AsBound(IDispatch* p) {
    void* out = nullptr;
    if (p->QueryInterface(IID_IKyThreadBoundDispatch, &out) != S_OK || !out) return nullptr;
    auto* bound = static_cast<KyBoundDispatch*>(static_cast<IDispatch*>(out));
    bound->Release();  // the caller's argument still holds it
    return bound;
  }

  // An object handed back leaves the window thread only wrapped.
  static void Wrap(VARIANT& v, HWND hWnd) {
    IDispatch* object = nullptr;
    if (v.vt == VT_DISPATCH && v.pdispVal) {
      object = v.pdispVal;
    } else if (v.vt == VT_UNKNOWN && v.punkVal) {
      void* out = nullptr;
      if (v.punkVal->QueryInterface(IID_IDispatch, &out) != S_OK || !out) return;
      v.punkVal->Release();
      object = static_cast<IDispatch*>(out);
      v.vt = VT_DISPATCH;
    } else {
      return;
    }
    if (AsBound(object)) {
      v.pdispVal = object;
      return;
    }
    IDispatch* wrapped = KyCreateThreadBoundDispatch(object, hWnd, true);
    object->Release();  // the wrapper holds its own reference
    v.pdispVal = wrapped;
    if (!wrapped) v.vt = VT_EMPTY;
  }

  IDispatch* pTarget_;
  HWND hWnd_;
  bool bHold_;
  std::atomic<ULONG> nRefs_{1};
};

}  // namespace

LRESULT KyRunThreadBoundCall(LPARAM lParam) {
  auto* call = reinterpret_cast<KyBoundCall*>(lParam);
  if (!call) return 0;
  try {
    call->hr = call->run();
  } catch (const std::bad_alloc&) {
    call->hr = E_OUTOFMEMORY;
  } catch (...) {
    call->hr = E_UNEXPECTED;
  }
  return 1;
}

IDispatch* KyCreateThreadBoundDispatch(IDispatch* target, HWND hWnd, bool holdReference) {
  if (!target) return nullptr;
  return new (std::nothrow) KyBoundDispatch(target, hWnd, holdReference);
}
