/*
 * Lets automation clients give a chart layer its definition, add chart figures to it, rebuild it
 * and read its bounds. The interface methods look the engine layer up again through layer_, which
 * AttachLayer sets, and answer CO_E_OBJNOTCONNECTED when none is found. Modifications go through
 * Changing, which has the renderer run them without a draw and then redraws.
 */
#include "control/automation/ChartLayer.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "control/automation/BubbleChartDefine.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerMBR.h"
#include "control/automation/PieChartDefine.h"
#include "control/automation/ValueListCollection.h"
#include "core/data/KyMapAccess.h"
#include "core/types/KyObjectSet.h"
#include "engine/charts/KyBubbleChart.h"
#include "engine/charts/KyPieChart.h"
#include "engine/layers/KyChartLayer.h"
#include "engine/render/RendererControl.h"

namespace {

// Gives the object's own definition to layer; false when it is not the
// object's to give.
template <class T>
bool Give(T& object, KyChartLayer& layer, const KyLayerRef& ref, RendererControl* renderer,
          const std::function<void(const std::function<void()>&)>& changing) {
  auto& hold = object.Hold();
  auto* model = hold.Get();
  // Tested before ownership, so setting the same definition again succeeds without a change or a
  // redraw.
  if (model && model == layer.GetChartDefine()) return true;  // held already
  if (!model || !hold.IsOwned()) return false;
  // The layer takes a raw pointer, so the hold has to give the definition up within the same
  // change.
  changing([&] {
    layer.SetChartDefine(model);
    hold.GiveTo(ref, renderer);
  });
  return true;
}

}  // namespace

void ChartLayer::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

// Null when the reference finds no layer and also when the layer is not a chart layer; callers
// treat both alike.
KyChartLayer* ChartLayer::GetLayer() const { return dynamic_cast<KyChartLayer*>(layer_.Get()); }

void ChartLayer::Changing(const std::function<void()>& change) const {
  // Without a renderer the change runs directly and nothing is redrawn.
  if (!pRendererControl_) {
    change();
    return;
  }
  if (pRendererControl_->RunWithoutDraw(change)) pRendererControl_->Redraw();
}

HRESULT ChartLayer::SetChartDefine(IChartDefine* pDefine, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyChartLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    auto changing = [this](const std::function<void()>& change) { Changing(change); };
    bool given = false;
    // The concrete class behind the interface picks the template instance; an object of neither
    // class leaves given false, which the caller sees as VARIANT_FALSE with S_OK.
    if (auto* pie = KyGetImplementation<PieChartDefine>(pDefine))
      given = Give(*pie, *layer, layer_, pRendererControl_, changing);
    else if (auto* bubble = KyGetImplementation<BubbleChartDefine>(pDefine))
      given = Give(*bubble, *layer, layer_, pRendererControl_, changing);
    *pVal = KyBoolOut(given);
    return S_OK;
  });
}

HRESULT ChartLayer::AddChartRow(LONG FID, DOUBLE X, DOUBLE Y, IValueListCollection* pValues, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyChartLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyObjectSet* set = layer->GetAccess() ? layer->GetAccess()->GetObjectSet() : nullptr;
    const ValueListCollection* values = KyGetImplementation<ValueListCollection>(pValues);
    const auto fid = static_cast<std::uint32_t>(FID);
    // A feature id already in the set is refused, and its existing chart stays as it is.
    if (!set || !values || set->Find(fid)) return S_OK;
    std::unique_ptr<KyChart> chart;
    // The figure's class follows the layer's current chart type; with any other type nothing is
    // added and *pVal stays VARIANT_FALSE.
    switch (layer->GetChartType()) {
      case KyChartDefine::kPie:
        chart = std::make_unique<KyPieChart>(fid);
        break;
      case KyChartDefine::kBubble:
        chart = std::make_unique<KyBubbleChart>(fid);
        break;
      default:
        return S_OK;
    }
    chart->SetPosition(KyPoint2D{X, Y});
    // Each inner list becomes one series, in order: {"10", "2.5"} and {"x"} give the series {10,
    // 2.5} and {0}, since atof reads text that is no number as 0.
    for (const std::vector<std::string>& list : values->GetLists()) {
      std::vector<double> series;
      series.reserve(list.size());
      for (const std::string& text : list) series.push_back(std::atof(text.c_str()));
      chart->AddSeries(series);
    }
    bool added = false;
    // added is read right after this call, so Changing has to run the change before it returns.
    // The chart is complete by now, so draws are held off only for the insertion.
    Changing([&] { added = set->Add(std::move(chart), true); });
    *pVal = KyBoolOut(added);
    return S_OK;
  });
}

HRESULT ChartLayer::Rebuild() {
  KyChartLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    Changing([&] { layer->Rebuild(); });
    return S_OK;
  });
}

HRESULT ChartLayer::get_MBR(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyLayer* layer = GetLayer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}
