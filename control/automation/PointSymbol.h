// PointSymbol: the point symbol of a symbol set (the object works on the
// whole set, since SetImage and SetShape replace its point symbol). One a
// client makes owns a new default set; one a layer hands out works on the
// layer's default set, found again at every call.
//
// SetImage and SetShape take the resource manager behind a Resources object
// of ours (a null or foreign one, a missing name or a resource of the other
// kind: VARIANT_FALSE, the point symbol as it was).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KySymbolModel.h"
#include "engine/symbols/KySymbolSet.h"
#include "platform/com/ComObject.h"

class KyRendererGate;

class PointSymbol : public CComObjectRoot, public KyDispatchImpl<IPointSymbol>, public KyImplementationOf<PointSymbol> {
 public:
  using Interfaces = KyInterfaceList<IPointSymbol, IDispatch, IKyImplementation>;

  PointSymbol() : model_(std::make_unique<KySymbolSet>()) {}
  // renderer: stopped before the point symbol is replaced, since a draw may
  // hold it (null for sets no draw reads).
  void AttachBorrowedModel(KySymbolModel<KySymbolSet>::Finder find, KyRendererGate* renderer) {
    model_.AttachBorrowedModel(std::move(find));
    pRenderer_ = renderer;
  }
  KySymbolSet* GetModel() const { return model_.Get(); }

  // The point symbol's own: circles take it as their size, images ignore it.
  HRESULT get_Size(LONG* pVal) override;
  HRESULT put_Size(LONG newVal) override;
  // The resource name of an image point symbol, else empty.
  HRESULT get_ImageName(BSTR* pVal) override;
  HRESULT SetImage(BSTR ResourceName, IResources* ResourcesMan, VARIANT_BOOL* pVal) override;
  HRESULT SetShape(BSTR ResourceName, IResources* ResourceMan, VARIANT_BOOL* pVal) override;

 private:
  // The point symbol make gives (null: no such resource) in place of the set's.
  template <class Make>
  HRESULT Replace(IResources* resources, VARIANT_BOOL* pVal, Make make);

  KySymbolModel<KySymbolSet> model_;
  KyRendererGate* pRenderer_ = nullptr;  // not owned
};
