// FillSymbol: a fill colour with alpha and the hollow switch. One a client
// makes owns a new engine symbol (white, opaque, filled), used as a template
// for theme classes; one a layer hands out edits the layer's own symbol in
// place and answers CO_E_OBJNOTCONNECTED once that owner is gone.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KySymbolModel.h"
#include "engine/symbols/KyFillSymbol.h"
#include "platform/com/ComObject.h"

class FillSymbol : public CComObjectRoot, public KyDispatchImpl<IFillSymbol>, public KyImplementationOf<FillSymbol> {
 public:
  using Interfaces = KyInterfaceList<IFillSymbol, IDispatch, IKyImplementation>;

  FillSymbol() : model_(std::make_unique<KyFillSymbol>(0xFFFFFF, 255, false)) {}
  void AttachBorrowedModel(KySymbolModel<KyFillSymbol>::Finder find) { model_.AttachBorrowedModel(std::move(find)); }
  // The engine symbol, or null.
  KyFillSymbol* GetModel() const { return model_.Get(); }

  // Colours go in as OleTranslateColor gives them; Hollow puts true only
  // for VARIANT_TRUE.
  HRESULT get_Color(OLE_COLOR* pVal) override;
  HRESULT put_Color(OLE_COLOR newVal) override;
  HRESULT get_Alpha(BYTE* pVal) override;
  HRESULT put_Alpha(BYTE newVal) override;
  HRESULT get_Hollow(VARIANT_BOOL* pVal) override;
  HRESULT put_Hollow(VARIANT_BOOL newVal) override;

 private:
  KySymbolModel<KyFillSymbol> model_;
};
