// Connection points and their container.
#include "platform/com/KyConnectionPoint.h"

// Keeps the event sinks connected to an object and calls them when an event fires. The container
// finds a point by event interface id; a client then connects through Advise, gets a cookie, and
// later hands it to Unadvise. Firing walks the same slot vector that those two change. Points have
// no reference count of their own but borrow the object's, so a client holding a point keeps the
// whole object alive.
KyConnectionPoint::KyConnectionPoint(REFIID iidEvents, IConnectionPointContainer* pContainer)
    : iidEvents_(iidEvents), pContainer_(pContainer) {}

KyConnectionPoint::~KyConnectionPoint() {
  for (IUnknown*& sink : vecSinks_)
    if (IUnknown* s = sink) {
      // The slot is emptied first, so a sink that calls back from its Release does not find itself
      // still connected.
      sink = nullptr;
      s->Release();
    }
}

HRESULT KyConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Only the point's own interfaces are answered; the object's others are reached through
  // GetConnectionPointContainer.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG KyConnectionPoint::AddRef() { return pContainer_->AddRef(); }

ULONG KyConnectionPoint::Release() { return pContainer_->Release(); }

HRESULT KyConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = iidEvents_;
  return S_OK;
}

HRESULT KyConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = pContainer_;
  pContainer_->AddRef();
  return S_OK;
}

HRESULT KyConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  void* sink = nullptr;
  // The reference QueryInterface returns is the one the slot keeps; pUnkSink itself is not stored.
  if (FAILED(pUnkSink->QueryInterface(iidEvents_, &sink)) || !sink) return CONNECT_E_CANNOTCONNECT;
  // With slots A, empty, C the search stops at slot 1 and the cookie is 2; with no gap it stops at
  // the size and a slot is added. Cookie 0 never names a connection.
  std::size_t slot = 0;
  while (slot < vecSinks_.size() && vecSinks_[slot]) ++slot;
  try {
    if (slot == vecSinks_.size()) vecSinks_.push_back(nullptr);
  } catch (...) {
    // The sink has no slot yet, so its reference must be returned here or it would leak.
    static_cast<IUnknown*>(sink)->Release();
    return E_OUTOFMEMORY;
  }
  vecSinks_[slot] = static_cast<IUnknown*>(sink);
  *pdwCookie = static_cast<DWORD>(slot + 1);
  return S_OK;
}

HRESULT KyConnectionPoint::Unadvise(DWORD dwCookie) {
  if (dwCookie == 0 || dwCookie > vecSinks_.size() || !vecSinks_[dwCookie - 1]) return CONNECT_E_NOCONNECTION;
  IUnknown* sink = vecSinks_[dwCookie - 1];
  vecSinks_[dwCookie - 1] = nullptr;  // empty before Release: the sink may call back
  sink->Release();
  return S_OK;
}

HRESULT KyConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum) *ppEnum = nullptr;
  return E_NOTIMPL;
}

HRESULT KyConnectionPoint::FireDispatch(DISPID dispid, VARIANT* rgvargLastFirst, UINT cArgs) {
  HRESULT hr = S_OK;
  // Slots are never removed, so indexes below this count stay valid even if an Advise during an
  // event reallocates the vector; an iterator would not.
  const std::size_t count = vecSinks_.size();
  pContainer_->AddRef();  // a sink may release the object during its event
  for (std::size_t i = 0; i < count; ++i) {
    IUnknown* sink = vecSinks_[i];
    if (!sink) continue;
    // A sink may call Unadvise on itself during the event, which drops the slot's reference; this
    // one keeps it alive until Invoke returns.
    sink->AddRef();
    // The sink pointer is the event (dispatch) interface QueryInterface gave.
    auto* dispatch = reinterpret_cast<IDispatch*>(sink);
    // All arguments are positional, with no named ones. For an event (a, b) the array holds b,
    // then a.
    DISPPARAMS params = {rgvargLastFirst, nullptr, cArgs, 0};
    VARIANT result;
    VariantInit(&result);
    // A failing sink does not stop the walk, and its code is overwritten by the next sink's.
    hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    sink->Release();
  }
  // This may free the object and this point with it, so only the local hr is used afterwards.
  pContainer_->Release();
  return hr;
}

HRESULT KyConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (ppEnum) *ppEnum = nullptr;
  return E_NOTIMPL;
}

HRESULT KyConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  KyConnectionPoint* point = GetConnectionPoint(riid);
  if (!point) return CONNECT_E_NOCONNECTION;
  // The caller's reference counts on the object, since the point forwards AddRef.
  point->AddRef();
  *ppCP = point;
  return S_OK;
}

KyConnectionPoint* KyConnectionPointContainerImpl::GetConnectionPoint(REFIID iidEvents) const {
  for (const auto& point : vecPoints_)
    if (IsEqualIID(point->GetIID(), iidEvents)) return point.get();
  return nullptr;
}

KyConnectionPoint& KyConnectionPointContainerImpl::AddConnectionPoint(REFIID iidEvents) {
  // Each point is allocated separately, so pointers handed out stay valid when the vector grows.
  vecPoints_.push_back(std::make_unique<KyConnectionPoint>(iidEvents, this));
  return *vecPoints_.back();
}
