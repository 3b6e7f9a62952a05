/*
 * Implements the automation face of a grid layer, resolving the engine layer again through the
 * stored reference in each member that needs it. Cells and colour table go out as new objects that
 * are given that reference and the renderer pointer, so they find the layer themselves later
 * instead of holding an engine pointer. Switching the cached bitmap waits for drawing to go idle
 * before the engine rebuilds or drops it.
 */
#include "control/automation/GridMapLayer.h"

#include "control/automation/GridCellColorTable.h"
#include "control/automation/GridCells.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerMBR.h"
#include "engine/layers/KyGridMapLayer.h"
#include "engine/render/RendererControl.h"

void GridMapLayer::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

KyGridMapLayer* GridMapLayer::Layer() const { return dynamic_cast<KyGridMapLayer*>(layer_.Get()); }

HRESULT GridMapLayer::get_Cells(IGridCells** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // Only the layer is tested here, not its grid: a layer without one still hands out a cells
  // object, whose own members then answer CO_E_OBJNOTCONNECTED.
  if (!Layer()) return CO_E_OBJNOTCONNECTED;
  return KyHandOut<GridCells>(pVal, [&](GridCells& w) { w.AttachLayer(layer_, pRendererControl_); });
}

HRESULT GridMapLayer::get_EnableCacheBitmap(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  KyGridMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyOut(pVal, KyBoolOut(layer->GetCacheBitmap() != nullptr));
}

HRESULT GridMapLayer::put_EnableCacheBitmap(VARIANT_BOOL newVal) {
  KyGridMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The drawer reads the bitmap both calls free.
    if (pRendererControl_) pRendererControl_->WaitForIdle(true);
    // A client passing 1 instead of VARIANT_TRUE (-1) lands in the branch that drops the bitmap.
    if (KyBoolIn(newVal))
      layer->RebuildCacheBitmap();
    else
      layer->ClearCacheBitmap();
    return S_OK;
  });
}

HRESULT GridMapLayer::get_Alpha(LONG* pVal) {
  if (!pVal) return E_POINTER;
  KyGridMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyOut(pVal, layer->GetAlpha());
}

HRESULT GridMapLayer::put_Alpha(LONG) { return Layer() ? S_OK : CO_E_OBJNOTCONNECTED; }

HRESULT GridMapLayer::get_MBR(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyGridMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}

HRESULT GridMapLayer::get_ColorTable(IGridCellColorTable** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!Layer()) return CO_E_OBJNOTCONNECTED;
  return KyHandOut<GridCellColorTable>(pVal, [&](GridCellColorTable& w) { w.AttachLayer(layer_, pRendererControl_); });
}
