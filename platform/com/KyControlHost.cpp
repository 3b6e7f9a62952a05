// Container helper and its client site.
#include "platform/com/KyControlHost.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/IConnectionPoint.h"

// Hosts one in-process control in a parent window and answers the callbacks it makes to its
// container. Creation resolves a class and passes the object to the hosting step, which stores it,
// gives it a site, sizes it and activates it; a failure there unwinds what was set up. The site
// mostly declines or accepts requests without acting, apart from the ambient UserMode, which it
// serves through IDispatch. Event connections go through the hosted control's connection points,
// so they can only be made and ended while it is hosted.
HRESULT KyControlSite::SaveObject() { return S_OK; }

HRESULT KyControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}

HRESULT KyControlSite::GetContainer(IOleContainer** ppContainer) {
  if (ppContainer) *ppContainer = nullptr;
  return E_NOINTERFACE;
}

HRESULT KyControlSite::ShowObject() { return S_OK; }

HRESULT KyControlSite::OnShowWindow(BOOL) { return S_OK; }

HRESULT KyControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

HRESULT KyControlSite::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT KyControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT KyControlSite::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!rgszNames || !rgDispId || !cNames) return E_INVALIDARG;
  static const char16_t kUserMode[] = u"usermode";
  const OLECHAR* name = rgszNames[0];
  bool same = name != nullptr;
  // The loop stops at the first difference, so a shorter name ends it at its own terminator and is
  // never read further.
  for (int i = 0; same && kUserMode[i]; ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    same = c == kUserMode[i];
  }
  // "usermode" has 8 characters, so a null at index 8 rules out longer names such as "UserModes".
  same = same && name[8] == 0;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  if (!same || cNames > 1) {
    // A property has no parameter names, so any extra names stay DISPID_UNKNOWN while the first
    // still gets its id.
    if (same) rgDispId[0] = DISPID_AMBIENT_USERMODE;
    return DISP_E_UNKNOWNNAME;
  }
  rgDispId[0] = DISPID_AMBIENT_USERMODE;
  return S_OK;
}

HRESULT KyControlSite::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult,
                              EXCEPINFO*, UINT*) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (dispIdMember != DISPID_AMBIENT_USERMODE || !(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  if (!pVarResult) return E_POINTER;
  VariantInit(pVarResult);
  pVarResult->vt = VT_BOOL;
  pVarResult->boolVal = bUserMode_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

KyControlHost::~KyControlHost() { Close(); }

HRESULT KyControlHost::CreateControl(LPCOLESTR progIdOrClsid, HWND hwndParent, const RECT& rc, bool bUserMode) {
  // HostControl checks this too; testing here avoids creating an object that would only be thrown
  // away.
  if (pControl_) return E_UNEXPECTED;
  if (!progIdOrClsid) return E_INVALIDARG;
  CLSID clsid;
  // A leading brace selects the class id form; "KyMap.KyMapControl" has none and is looked up as a
  // ProgID.
  HRESULT hr =
      progIdOrClsid[0] == u'{' ? CLSIDFromString(progIdOrClsid, &clsid) : CLSIDFromProgID(progIdOrClsid, &clsid);
  if (FAILED(hr)) return hr;
  CComPtr<IUnknown> control;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return hr;
  // The local pointer drops the creation reference on return, so only the one HostControl takes
  // keeps the control alive.
  return HostControl(control, hwndParent, rc, bUserMode);
}

HRESULT KyControlHost::HostControl(IUnknown* pControl, HWND hwndParent, const RECT& rc, bool bUserMode) {
  if (pControl_) return E_UNEXPECTED;
  if (!pControl) return E_INVALIDARG;
  pControl_ = pControl;
  HRESULT hr = pControl_.QueryInterface(&pOleObject_);
  if (SUCCEEDED(hr)) hr = CComObject<KyControlSite>::CreateInstance(&pSite_);
  if (FAILED(hr)) {
    pOleObject_.Release();
    pControl_.Release();
    return hr;
  }
  // The host's own reference, given back in Close; it keeps the site alive whatever the control
  // does with its reference.
  pSite_->AddRef();
  pSite_->SetUserMode(bUserMode);
  // The site comes first: controls read ambient properties as they start.
  hr = pOleObject_->SetClientSite(pSite_);
  // The rectangle holds edges, not sizes: {10, 20, 650, 500} gives 640 by 480 pixels before
  // conversion.
  SIZEL extent = {KyPixelsToHimetric(rc.right - rc.left), KyPixelsToHimetric(rc.bottom - rc.top)};
  if (SUCCEEDED(hr)) hr = pOleObject_->SetExtent(DVASPECT_CONTENT, &extent);
  if (SUCCEEDED(hr)) hr = pOleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, pSite_, 0, hwndParent, &rc);
  // The members are already set, so Close undoes a partial activation; its own result is dropped
  // and the caller gets the first failure.
  if (FAILED(hr)) Close();
  return hr;
}

HRESULT KyControlHost::QueryControl(REFIID riid, void** ppv) const {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!pControl_) return E_UNEXPECTED;
  return pControl_->QueryInterface(riid, ppv);
}

HWND KyControlHost::GetControlWindow() const {
  CComPtr<IOleWindow> window;
  HWND hWnd = nullptr;
  if (pControl_ && SUCCEEDED(pControl_.QueryInterface(&window))) window->GetWindow(&hWnd);
  return hWnd;
}

namespace {

// The control's connection point for iidEvents.
HRESULT FindEventPoint(const CComPtr<IUnknown>& control, REFIID iidEvents, CComPtr<IConnectionPoint>& point) {
  if (!control) return E_UNEXPECTED;
  CComPtr<IConnectionPointContainer> container;
  const HRESULT hr = control.QueryInterface(&container);
  if (FAILED(hr)) return hr;
  return container->FindConnectionPoint(iidEvents, &point);
}

}  // namespace

HRESULT KyControlHost::Advise(IUnknown* pSink, REFIID iidEvents, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  CComPtr<IConnectionPoint> point;
  const HRESULT hr = FindEventPoint(pControl_, iidEvents, point);
  if (FAILED(hr)) return hr;
  return point->Advise(pSink, pdwCookie);
}

// Takes the same iidEvents as Advise, since the cookie belongs to that connection point. Call it
// before Close: afterwards there is no control and it returns E_UNEXPECTED.
HRESULT KyControlHost::Unadvise(REFIID iidEvents, DWORD dwCookie) {
  CComPtr<IConnectionPoint> point;
  const HRESULT hr = FindEventPoint(pControl_, iidEvents, point);
  if (FAILED(hr)) return hr;
  return point->Unadvise(dwCookie);
}

void KyControlHost::SetUserMode(bool bUserMode) {
  // Only the stored value changes; the control is not notified and sees it when it next asks.
  if (pSite_) pSite_->SetUserMode(bUserMode);
}

HRESULT KyControlHost::Close() {
  HRESULT hr = S_OK;
  if (pOleObject_) {
    hr = pOleObject_->Close(OLECLOSE_NOSAVE);
    // Taking the site back comes after closing, so the control can still reach its site while it
    // shuts down.
    pOleObject_->SetClientSite(nullptr);
    pOleObject_.Release();
  }
  pControl_.Release();
  if (pSite_) {
    pSite_->Release();
    pSite_ = nullptr;
  }
  return hr;
}
