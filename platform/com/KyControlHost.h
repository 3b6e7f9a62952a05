// The container helper: hosts one control in a window of the host. Given a
// ProgID or braced class id, a parent window and a rectangle, it creates the
// control, gives it a client site whose ambient UserMode the host chose,
// sizes it and activates it in place (the control makes its window: WM_CREATE,
// WM_SIZE); Close deactivates it (WM_DESTROY) and lets it go. A host needs
// about ten lines to show a map:
//
//   CoInitialize(nullptr);
//   KyControlHost host;
//   if (FAILED(host.CreateControl(u"KyMap.KyMapControl", hwndFrame, {0, 0, 640, 480}, true))) return 1;
//   CComPtr<IKyMapControl> map;
//   host.QueryControl(&map);
//   host.Advise(pSink, DIID__IKyMapControlEvents, &cookie);
//   ... use map, pump the frame's messages ...
//   host.Close();
//
// All calls belong on the thread that owns the parent window.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"
#include "platform/com/IOleObject.h"

// The client site the helper gives a control: IOleClientSite, and IDispatch
// for the ambient properties (only UserMode is answered).
class KyControlSite : public CComObjectRoot, public IOleClientSite, public IDispatch {
 public:
  using Interfaces = KyInterfaceList<IOleClientSite, IDispatch>;

  void SetUserMode(bool bUserMode) { bUserMode_ = bUserMode; }
  bool GetUserMode() const { return bUserMode_; }

  HRESULT SaveObject() override;
  HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
  HRESULT GetContainer(IOleContainer** ppContainer) override;
  HRESULT ShowObject() override;
  HRESULT OnShowWindow(BOOL fShow) override;
  HRESULT RequestNewObjectLayout() override;

  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  // DISPID_AMBIENT_USERMODE as a property get gives VT_BOOL; anything else
  // DISP_E_MEMBERNOTFOUND, which controls take for "no answer".
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  bool bUserMode_ = true;
};

class KyControlHost {
 public:
  KyControlHost() = default;
  ~KyControlHost();  // closes a control still hosted
  KyControlHost(const KyControlHost&) = delete;
  KyControlHost& operator=(const KyControlHost&) = delete;

  // E_UNEXPECTED when a control is hosted already, CO_E_CLASSSTRING or
  // REGDB_E_CLASSNOTREG for an unknown class, E_NOINTERFACE when the object is
  // no embeddable control, else the failure of creation or activation (the
  // control is then let go again).
  HRESULT CreateControl(LPCOLESTR progIdOrClsid, HWND hwndParent, const RECT& rc, bool bUserMode);
  // The same for a control the host made itself (by its own class object):
  // the helper takes a reference, sites, sizes and activates it. E_INVALIDARG
  // for null, E_NOINTERFACE for an object that is no embeddable control.
  HRESULT HostControl(IUnknown* pControl, HWND hwndParent, const RECT& rc, bool bUserMode);
  HRESULT QueryControl(REFIID riid, void** ppv) const;
  template <class Q>
  HRESULT QueryControl(Q** pp) const {
    return QueryControl(KyUuidOf<Q>(), reinterpret_cast<void**>(pp));
  }
  IUnknown* GetControl() const { return pControl_; }
  // The control's window (IOleWindow), null when none.
  HWND GetControlWindow() const;

  // Connects a sink to the control's connection point for iidEvents.
  HRESULT Advise(IUnknown* pSink, REFIID iidEvents, DWORD* pdwCookie);
  HRESULT Unadvise(REFIID iidEvents, DWORD dwCookie);

  // The UserMode the site answers from now on.
  void SetUserMode(bool bUserMode);

  // Deactivates the control (its window is destroyed), takes the site back
  // and releases the control. S_OK also when nothing is hosted.
  HRESULT Close();

 private:
  CComPtr<IUnknown> pControl_;
  CComPtr<IOleObject> pOleObject_;
  CComObject<KyControlSite>* pSite_ = nullptr;  // one reference
};
