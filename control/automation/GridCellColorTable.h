// GridCellColorTable: the colour ramp a grid layer is drawn with, handed out
// by IGridMapLayer::ColorTable and edited in place. A changed ramp shows at
// the next draw; a cached bitmap keeps the old colours until it is built
// again (IGridMapLayer::EnableCacheBitmap). Found again through the layer at
// every call, so a table kept after its layer or control went answers
// CO_E_OBJNOTCONNECTED, as does one a client made itself.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyGridCellColorTable;
class RendererControl;

class GridCellColorTable : public CComObjectRoot,
                           public KyDispatchImpl<IGridCellColorTable>,
                           public KyImplementationOf<GridCellColorTable> {
 public:
  using Interfaces = KyInterfaceList<IGridCellColorTable, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);

  // No colours remain, the default ramp neither.
  HRESULT Clear() override;
  // Appends 0xAARRGGBB at the high end of the ramp.
  HRESULT AddColor(BYTE Alpha, BYTE Red, BYTE Green, BYTE Blue) override;
  HRESULT get_Count(LONG* pVal) override;

 private:
  KyGridCellColorTable* Table() const;
  // Before a change: the table reallocates what a draw reads.
  void StopDrawing() const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
