// ChartSeries: the captions and symbols of one series of chart values, made
// by a client and copied into a definition by IChartDefine::AddSeries (later
// changes here do not reach the copy). It always owns its series.
#pragma once

#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "engine/charts/KyChartSeries.h"
#include "platform/com/ComObject.h"

class ChartSeries : public CComObjectRoot, public KyDispatchImpl<IChartSeries>, public KyImplementationOf<ChartSeries> {
 public:
  using Interfaces = KyInterfaceList<IChartSeries, IDispatch, IKyImplementation>;

  ChartSeries() : pModel_(std::make_unique<KyChartSeries>()) {}
  const KyChartSeries* GetModel() const { return pModel_.get(); }

  HRESULT get_Title(BSTR* pVal) override;
  HRESULT put_Title(BSTR newVal) override;
  // Appends an item with copies of the two symbols' settings; a null or
  // foreign symbol object (or one whose owner is gone) gives the default
  // symbol of its kind.
  HRESULT Add(BSTR Alias, IFillSymbol* pFillSymbol, ILineSymbol* pLineSymbol) override;

 private:
  std::unique_ptr<KyChartSeries> pModel_;
};
