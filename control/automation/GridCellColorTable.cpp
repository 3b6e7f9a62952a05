/*
 * Edits the colour table of a grid layer in place. The table is found again at every call, and
 * both changing members wait for the renderer to be idle before they touch it.
 */
#include "control/automation/GridCellColorTable.h"

#include "control/automation/KyAutomation.h"
#include "engine/drawers/KyGridCellColorTable.h"
#include "engine/layers/KyGridMapLayer.h"
#include "engine/render/RendererControl.h"

void GridCellColorTable::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

KyGridCellColorTable* GridCellColorTable::Table() const {
  // A layer of another kind fails the cast and so counts as not connected.
  auto* layer = dynamic_cast<KyGridMapLayer*>(layer_.Get());
  return layer ? layer->GetColorTable() : nullptr;
}

void GridCellColorTable::StopDrawing() const {
  // The control must be alive before the raw renderer pointer is followed.
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
}

HRESULT GridCellColorTable::Clear() {
  KyGridCellColorTable* table = Table();
  if (!table) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    StopDrawing();
    table->Clear();
    return S_OK;
  });
}

// Alpha comes first: opaque red is 255, 255, 0, 0.
HRESULT GridCellColorTable::AddColor(BYTE Alpha, BYTE Red, BYTE Green, BYTE Blue) {
  KyGridCellColorTable* table = Table();
  if (!table) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    StopDrawing();
    table->AddColor(Alpha, Red, Green, Blue);
    return S_OK;
  });
}

// Only reads, so drawing is not stopped.
HRESULT GridCellColorTable::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  const KyGridCellColorTable* table = Table();
  if (!table) return CO_E_OBJNOTCONNECTED;
  return KyOut(pVal, table->GetCount());
}
