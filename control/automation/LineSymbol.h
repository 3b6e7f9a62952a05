// LineSymbol: a line's colour, width, dash style or pattern, alpha and round
// ends. Owned or borrowed as FillSymbol is; a new one is black, one pixel,
// solid, opaque, with flat ends and no dash pattern.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KySymbolModel.h"
#include "engine/symbols/KyLineSymbol.h"
#include "platform/com/ComObject.h"

class LineSymbol : public CComObjectRoot, public KyDispatchImpl<ILineSymbol>, public KyImplementationOf<LineSymbol> {
 public:
  using Interfaces = KyInterfaceList<ILineSymbol, IDispatch, IKyImplementation>;

  LineSymbol() : model_(std::make_unique<KyLineSymbol>(0x000000, 1, 0, 255)) {}
  void AttachBorrowedModel(KySymbolModel<KyLineSymbol>::Finder find) { model_.AttachBorrowedModel(std::move(find)); }
  KyLineSymbol* GetModel() const { return model_.Get(); }

  HRESULT get_Color(OLE_COLOR* pVal) override;
  HRESULT put_Color(OLE_COLOR newVal) override;
  HRESULT get_Width(LONG* pVal) override;
  HRESULT put_Width(LONG newVal) override;
  HRESULT get_Alpha(BYTE* pVal) override;
  HRESULT put_Alpha(BYTE newVal) override;
  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; not range-checked.
  HRESULT get_Style(KyLineStyleEnum* pVal) override;
  HRESULT put_Style(KyLineStyleEnum newVal) override;
  // The dash lengths as text, parsed on put as the engine symbol parses it.
  HRESULT get_DashPattern(BSTR* pVal) override;
  HRESULT put_DashPattern(BSTR newVal) override;
  HRESULT get_RoundingEnd(VARIANT_BOOL* pVal) override;
  HRESULT put_RoundingEnd(VARIANT_BOOL newVal) override;

 private:
  KySymbolModel<KyLineSymbol> model_;
};
