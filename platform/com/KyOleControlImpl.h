// The control side of embedding, for a control class T of the class library:
//
//   class MyControl : public CComObjectRoot, public KyDispatchImpl<IMyControl>,
//                     public KyOleControlImpl<MyControl, &CLSID_MyControl, 131473>, ... {
//     using Interfaces = KyInterfaceList<IMyControl, IDispatch, IOleObject, IOleWindow, ...>;
//
// T provides the window: HWND CreateControlWindow(HWND parent, const RECT& rc)
// makes it (null on failure) and void DestroyControlWindow() destroys it; when
// the window goes by other means (its parent destroyed) T's WM_DESTROY handler
// calls ForgetControlWindow(). T's FinalRelease should Close() a control a
// host released while active. T also implements Update (IOleObject's slot; a dual interface member named
// Update with the same signature serves both). The extent starts at 5080 x
// 5080 HIMETRIC (2 inches) and is the only state kept.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"
#include "platform/com/IOleObject.h"

template <class T, const CLSID* pclsid, DWORD dwMiscStatus>
class KyOleControlImpl : public IOleObject, public IOleWindow {
 public:
  // E_FAIL while the control is not active (it has no window).
  HRESULT GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = hWndControl_;
    return hWndControl_ ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  HRESULT SetClientSite(IOleClientSite* pClientSite) override {
    pSite_ = pClientSite;
    return S_OK;
  }
  HRESULT GetClientSite(IOleClientSite** ppClientSite) override {
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = pSite_;
    if (*ppClientSite) (*ppClientSite)->AddRef();
    return S_OK;
  }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // Deactivates: the control's window is destroyed.
  HRESULT Close(DWORD) override {
    if (HWND h = hWndControl_) {
      (void)h;
      hWndControl_ = nullptr;
      static_cast<T*>(this)->DestroyControlWindow();
    }
    return S_OK;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject** ppDataObject) override {
    if (ppDataObject) *ppDataObject = nullptr;
    return E_NOTIMPL;
  }
  // The activation verbs make the window once (E_INVALIDARG without a parent
  // window and rectangle, E_FAIL when the window cannot be made); a control
  // already active stays as it is. Other verbs: OLEOBJ_E_INVALIDVERB.
  HRESULT DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent, LPCRECT lprcPosRect) override {
    if (iVerb != OLEIVERB_PRIMARY && iVerb != OLEIVERB_SHOW && iVerb != OLEIVERB_INPLACEACTIVATE &&
        iVerb != OLEIVERB_UIACTIVATE)
      return OLEOBJ_E_INVALIDVERB;
    if (hWndControl_) return S_OK;
    if (!hwndParent || !lprcPosRect) return E_INVALIDARG;
    if (!pSite_ && pActiveSite) pSite_ = pActiveSite;
    hWndControl_ = static_cast<T*>(this)->CreateControlWindow(hwndParent, *lprcPosRect);
    return hWndControl_ ? S_OK : E_FAIL;
  }
  HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override {
    if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
    return E_NOTIMPL;
  }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* pClsid) override {
    if (!pClsid) return E_POINTER;
    *pClsid = *pclsid;
    return S_OK;
  }
  HRESULT GetUserType(DWORD, LPOLESTR* pszUserType) override {
    if (pszUserType) *pszUserType = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override {
    if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
    if (!psizel) return E_POINTER;
    sizeExtent_ = *psizel;
    return S_OK;
  }
  HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override {
    if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
    if (!psizel) return E_POINTER;
    *psizel = sizeExtent_;
    return S_OK;
  }
  HRESULT Advise(IAdviseSink*, DWORD* pdwConnection) override {
    if (pdwConnection) *pdwConnection = 0;
    return E_NOTIMPL;
  }
  HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override {
    if (ppenumAdvise) *ppenumAdvise = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetMiscStatus(DWORD, DWORD* pdwStatus) override {
    if (!pdwStatus) return E_POINTER;
    *pdwStatus = dwMiscStatus;
    return S_OK;
  }
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // An ambient property of the container (the site's IDispatch). Fails when
  // there is no site or it does not answer.
  HRESULT GetAmbientProperty(DISPID dispid, VARIANT& value) const {
    VariantInit(&value);
    if (!pSite_) return E_FAIL;
    CComPtr<IDispatch> ambient;
    HRESULT hr = pSite_.QueryInterface(&ambient);
    if (FAILED(hr)) return hr;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return ambient->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                           nullptr);
  }
  // The container's UserMode (true: run mode). bUserMode is unchanged when the
  // container does not answer.
  HRESULT GetAmbientUserMode(BOOL& bUserMode) const {
    VARIANT v;
    HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_USERMODE, v);
    if (SUCCEEDED(hr)) hr = VariantChangeType(&v, &v, 0, VT_BOOL);
    if (SUCCEEDED(hr)) bUserMode = v.boolVal ? TRUE : FALSE;
    VariantClear(&v);
    return hr;
  }

  // The window is gone without Close (see above).
  void ForgetControlWindow() { hWndControl_ = nullptr; }
  IOleClientSite* GetSite() const { return pSite_; }
  HWND GetControlWindow() const { return hWndControl_; }
  const SIZEL& GetExtentHimetric() const { return sizeExtent_; }

 protected:
  KyOleControlImpl() = default;
  ~KyOleControlImpl() = default;

 private:
  CComPtr<IOleClientSite> pSite_;
  HWND hWndControl_ = nullptr;  // made by DoVerb, destroyed by Close
  SIZEL sizeExtent_ = {5080, 5080};
};
