// What the six element classes share: the element (owned or a layer's,
// KyElementHold), the common IGraphicElement beside the kind's own
// interface, the private interface that hands the element to the system's
// other objects, and the symbol getters. A kind that has a GEOS geometry
// (point, polyline, polygon) overrides ToGeometry and FromGeometry.
//
// Members on an element that is gone (a layer's element removed, its layer
// or control gone) answer CO_E_OBJNOTCONNECTED with their "nothing".
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyElementHold.h"
#include "control/automation/KyElementModel.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerPartWrappers.h"
#include "control/automation/SpatialOperator.h"
#include "core/graphic/KyGraphicElement.h"
#include "engine/symbols/KySymbolSet.h"
#include "platform/com/ComObject.h"

template <class Self, class I, class Model>
class KyGraphicElementObject : public CComObjectRoot,
                               public KyDispatchImpl<I>,
                               public KyDispatchImpl<IGraphicElement>,
                               public IKyElementModel,
                               public KyImplementationOf<Self> {
 public:
  using Interfaces =
      KyInterfaceList<I, KyInterfaceVia<IDispatch, I>, IGraphicElement, IKyElementModel, IKyImplementation>;

  // Refers to the layer's element from now on (IGraphicLayer::GetElement).
  void AttachModel(const KyLayerRef& layer, RendererControl* renderer, std::uint32_t fid, Model* element) {
    hold_.Borrow(layer, renderer, fid, element);
  }
  Model* GetModel() const { return hold_.Get(); }
  KyGraphicElement* KyGetElementModel() override { return hold_.Get(); }

  // IGraphicElement
  HRESULT get_GraphicType(LONG* pVal) override {
    return Read(pVal, LONG{0}, [](const Model& m) { return static_cast<LONG>(m.GetType()); });
  }
  HRESULT ToSpatialOperator(ISpatialOperator** pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    // GEOS may refuse the parts (a line of one point): no operator then.
    return KyGuard([&] { return KyHandOutOperator(ToGeometry(*m), pVal); });
  }
  HRESULT FromSpatialOperator(ISpatialOperator* pGeometry, VARIANT_BOOL* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    const SpatialOperator* op = KyGetImplementation<SpatialOperator>(pGeometry);
    if (!op || !op->GetGeometry()) return S_OK;
    return KyGuard([&] {
      hold_.Changing();
      if (FromGeometry(*m, op->GetGeometry())) {
        m->UpdateExtent();
        *pVal = VARIANT_TRUE;
      }
      return S_OK;
    });
  }
  HRESULT get_Caption(BSTR* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    return KyTextOut(m->GetCaption(), pVal);
  }
  HRESULT put_Caption(BSTR newVal) override {
    return Change([&](Model& m) { m.SetCaption(KyTextIn(newVal)); });
  }
  HRESULT get_ShowCaption(VARIANT_BOOL* pVal) override {
    return Read(pVal, VARIANT_BOOL{VARIANT_FALSE}, [](const Model& m) { return KyBoolOut(m.GetShowCaption()); });
  }
  HRESULT put_ShowCaption(VARIANT_BOOL newVal) override {
    return Change([&](Model& m) { m.SetShowCaption(KyBoolIn(newVal)); });
  }
  // The element's address, shown as the platform's handle type; the system
  // itself reaches elements through IKyElementModel, never through this.
  HRESULT GetElementAsRawType(OLE_HANDLE* pVal) override {
    return Read(pVal, OLE_HANDLE{0}, [](const Model& m) { return reinterpret_cast<OLE_HANDLE>(&m); });
  }

 protected:
  KyGraphicElementObject() = default;

  // The kinds without a geometry give none and take none.
  virtual KyGeometry ToGeometry(const Model&) const { return nullptr; }
  virtual bool FromGeometry(Model&, const GEOSGeometry*) const { return false; }

  // *pVal = read(element); nothing when the element is gone.
  template <class T, class F>
  HRESULT Read(T* pVal, T nothing, F read) const {
    if (!pVal) return E_POINTER;
    *pVal = nothing;
    const Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    return KyGuard([&] {
      *pVal = read(*m);
      return S_OK;
    });
  }
  // change(element) on the element (a layer's only while no draw runs).
  template <class F>
  HRESULT Change(F change) {
    Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    return KyGuard([&] {
      hold_.Changing();
      change(*m);
      return S_OK;
    });
  }
  // The symbol objects borrow the element's symbols.
  HRESULT FillSymbolOf(IFillSymbol** pVal) const {
    return Symbols(pVal, [&](KySymbolSet* set) { return KyWrapFillSymbol(set->GetFillSymbol(), pVal); });
  }
  HRESULT LineSymbolOf(ILineSymbol** pVal) const {
    return Symbols(pVal, [&](KySymbolSet* set) { return KyWrapLineSymbol(set->GetLineSymbol(), pVal); });
  }
  HRESULT PointSymbolOf(IPointSymbol** pVal) const {
    return Symbols(pVal, [&](KySymbolSet* set) { return KyWrapPointSymbol(set, pVal); });
  }

  KyElementHold<Model> hold_;

 private:
  template <class P, class F>
  HRESULT Symbols(P** pVal, F wrap) const {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    if (!m->GetSymbolSet()) return S_OK;
    return KyGuard([&] { return wrap(m->GetSymbolSet()); });
  }
};

// A new Coordinate holding p.
HRESULT KyHandOutCoordinate(const KyPoint2D& p, ICoordinate** pVal);
