// The members the eight legend element classes share: Name, SetMargin and
// SetFullClientSize of their own interface, and ILegendElement. Every member
// acts on the live engine element and answers CO_E_OBJNOTCONNECTED once it
// has been deleted with a replaced legend content.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLegendElementHold.h"
#include "platform/com/ComObject.h"

// Self is the concrete class that KyGetImplementation looks for, Itf its own interface and Engine
// its element class. Both Itf and ILegendElement bring in an IDispatch, so the interface list
// names Itf as the one that answers for it.
template <class Self, class Itf, class Engine>
class KyLegendElementObject : public CComObjectRoot,
                              public KyDispatchImpl<Itf>,
                              public KyDispatchImpl<ILegendElement>,
                              public KyImplementationOf<Self>,
                              public KyLegendElementHold {
 public:
  using Interfaces = KyInterfaceList<Itf, KyInterfaceVia<IDispatch, Itf>, ILegendElement, IKyImplementation>;

  HRESULT get_Name(BSTR* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    Engine* e = Element();
    if (!e) return CO_E_OBJNOTCONNECTED;
    // Does not go through Get, because KyTextOut fills the BSTR itself and has a result of its own
    // to return.
    return KyGuard([&] { return KyTextOut(e->GetName(), pVal); });
  }
  HRESULT put_Name(BSTR newVal) override {
    return Put([&](Engine& e) { e.SetName(KyTextIn(newVal)); });
  }
  // The sides run clockwise from the top, and the engine call takes them in the same order.
  HRESULT SetMargin(LONG Top, LONG Right, LONG Bottom, LONG Left) override {
    return Put([&](Engine& e) { e.SetMargin(Top, Right, Bottom, Left); });
  }
  HRESULT SetFullClientSize(VARIANT_BOOL bFullToClientWidth, VARIANT_BOOL bFullToClientHeight) override {
    // Both flags go in under one lookup, so a deleted element is reported before either is set.
    return Put([&](Engine& e) {
      e.SetFullClientWidth(KyBoolIn(bFullToClientWidth));
      e.SetFullClientHeight(KyBoolIn(bFullToClientHeight));
    });
  }
  HRESULT get_ElementType(LONG* pVal) override {
    return Get(pVal, [](const Engine& e) { return e.GetKind(); });
  }

 protected:
  explicit KyLegendElementObject(Engine* element) : KyLegendElementHold(element) {}

  // The unchecked cast holds because the constructor accepts only an Engine and the hold never
  // changes to another element; giving it away changes just the ownership flag.
  Engine* Element() const { return static_cast<Engine*>(GetLiveElement()); }

  // Clears the output before looking for the element, so a host reading it after a failure finds
  // zero. read runs outside KyGuard, so it should stay a plain getter that does not throw.
  template <class T, class Read>
  HRESULT Get(T* pVal, Read&& read) const {
    if (!pVal) return E_POINTER;
    *pVal = T{};
    Engine* e = Element();
    if (!e) return CO_E_OBJNOTCONNECTED;
    *pVal = static_cast<T>(read(*e));
    return S_OK;
  }
  template <class Write>
  HRESULT Put(Write&& write) {
    Engine* e = Element();
    if (!e) return CO_E_OBJNOTCONNECTED;
    // The guard also covers conversions made inside write, such as KyTextIn in put_Name.
    return KyGuard([&] {
      write(*e);
      return S_OK;
    });
  }
};
