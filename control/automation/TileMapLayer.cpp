/*
 * Hands out a tile layer's extent; a layer of another type is answered like one that is gone, with
 * CO_E_OBJNOTCONNECTED.
 */
#include "control/automation/TileMapLayer.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerMBR.h"

HRESULT TileMapLayer::get_MBR(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyLayer* layer = layer_.Get();
  if (!layer || layer->GetLayerType() != kKyLayerTile) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}
