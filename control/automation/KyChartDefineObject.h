// What the two chart-definition classes share: the definition (owned until a
// chart layer takes it, KyChartDefineHold), the common IChartDefine beside
// the kind's own interface, and the draw type both kinds keep in one field.
// Members on a definition that is gone (replaced in its layer, the layer or
// control gone) answer CO_E_OBJNOTCONNECTED with their "nothing".
#pragma once

#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/ChartSeries.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyChartDefineHold.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

template <class Self, class I, class Model>
class KyChartDefineObject : public CComObjectRoot,
                            public KyDispatchImpl<I>,
                            public KyDispatchImpl<IChartDefine>,
                            public KyImplementationOf<Self> {
 public:
  using Interfaces = KyInterfaceList<I, KyInterfaceVia<IDispatch, I>, IChartDefine, IKyImplementation>;

  KyChartDefineHold<Model>& Hold() { return hold_; }

  // IChartDefine
  HRESULT get_ChartType(KyChartTypeEnum* pVal) override {
    return Read(pVal, KyChartTypeEnum{}, [](const Model& m) { return static_cast<KyChartTypeEnum>(m.GetChartType()); });
  }
  // A copy of the series; a null or foreign series adds nothing.
  HRESULT AddSeries(IChartSeries* pSeries) override {
    if (!hold_.Get()) return CO_E_OBJNOTCONNECTED;
    const ChartSeries* series = KyGetImplementation<ChartSeries>(pSeries);
    if (!series) return S_OK;
    return KyGuard([&] {
      std::unique_ptr<KyChartSeries> copy(series->GetModel()->Clone());
      hold_.Change([&](Model& m) { m.AddSeries(copy.release()); });
      return S_OK;
    });
  }
  // Each limit by its name (the engine takes the widths first).
  HRESULT SetChartSize(LONG WidthMin, LONG HeightMin, LONG WidthMax, LONG HeightMax) override {
    return Write([&](Model& m) { m.SetChartSize(WidthMin, WidthMax, HeightMin, HeightMax); });
  }

 protected:
  template <class E>
  HRESULT DrawTypeOf(E* pVal) {
    return Read(pVal, E{}, [](const Model& m) { return static_cast<E>(m.GetDrawType()); });
  }
  template <class E>
  HRESULT PutDrawType(E value) {
    return Write([&](Model& m) { m.SetDrawType(static_cast<std::int32_t>(value)); });
  }
  template <class T, class F>
  HRESULT Read(T* pVal, T nothing, F read) {
    if (!pVal) return E_POINTER;
    *pVal = nothing;
    const Model* m = hold_.Get();
    if (!m) return CO_E_OBJNOTCONNECTED;
    *pVal = read(*m);
    return S_OK;
  }
  template <class F>
  HRESULT Write(F write) {
    return KyGuard([&] { return hold_.Change(write) ? S_OK : CO_E_OBJNOTCONNECTED; });
  }

 private:
  KyChartDefineHold<Model> hold_;
};
