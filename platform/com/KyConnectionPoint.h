// Connection points of the class library. An object class derives
// KyConnectionPointContainerImpl, lists IConnectionPointContainer among its
// interfaces and adds one point per source interface in its constructor:
//
//   Counter() { AddConnectionPoint(DIID__ICounterEvents); }
//
// A point keeps its sinks in slots: Advise fills the first empty slot or adds
// one (the cookie is the slot number + 1), Unadvise empties the slot. Firing
// walks the slots that existed when it started, in order, skipping empty
// ones, so a sink may connect or disconnect sinks during an event. The point
// lives and dies with its object: its AddRef and Release are the object's.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/IConnectionPoint.h"
#include "platform/com/IDispatch.h"

class KyConnectionPoint final : public IConnectionPoint {
 public:
  KyConnectionPoint(REFIID iidEvents, IConnectionPointContainer* pContainer);
  ~KyConnectionPoint();  // releases every sink
  KyConnectionPoint(const KyConnectionPoint&) = delete;
  KyConnectionPoint& operator=(const KyConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* pIID) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT Unadvise(DWORD dwCookie) override;
  HRESULT EnumConnections(IEnumConnections** ppEnum) override;

  REFIID GetIID() const { return iidEvents_; }
  // Slots, empty ones included; a sink is the pointer its QueryInterface gave
  // for the event interface (null for an empty slot).
  std::size_t GetSize() const { return vecSinks_.size(); }
  IUnknown* GetAt(std::size_t slot) const { return slot < vecSinks_.size() ? vecSinks_[slot] : nullptr; }

  // Calls Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD) of
  // each sink (the event interface must be a dispatch interface) with the
  // arguments given last first; the result VARIANT is cleared afterwards.
  // Each sink and the object hold a reference during the call. Returns the
  // last sink's HRESULT, S_OK without sinks.
  HRESULT FireDispatch(DISPID dispid, VARIANT* rgvargLastFirst, UINT cArgs);

 private:
  IID iidEvents_;
  IConnectionPointContainer* pContainer_;  // the object; not referenced
  std::vector<IUnknown*> vecSinks_;        // one reference each
};

// IConnectionPointContainer over the points the class adds.
class KyConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // CONNECT_E_NOCONNECTION when no point was added for riid.
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // The point for an event interface, null when none was added.
  KyConnectionPoint* GetConnectionPoint(REFIID iidEvents) const;

 protected:
  KyConnectionPointContainerImpl() = default;
  ~KyConnectionPointContainerImpl() = default;
  KyConnectionPoint& AddConnectionPoint(REFIID iidEvents);

 private:
  std::vector<std::unique_ptr<KyConnectionPoint>> vecPoints_;
};
