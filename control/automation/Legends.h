// Legends: the legend collection of one control, made anew by every get of
// the control's Legends property. It holds the control's tie, its legend
// manager and the control (none owned) and answers CO_E_OBJNOTCONNECTED once
// the control is gone, or for one a client made itself. Nothing redraws:
// Update measures and places the legends, the next present shows them.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyMapControl;
class LegendControl;

class Legends : public CComObjectRoot, public KyDispatchImpl<ILegends>, public KyImplementationOf<Legends> {
 public:
  using Interfaces = KyInterfaceList<ILegends, IDispatch, IKyImplementation>;

  void SetLegendsOwner(const KyControlTie& tie, LegendControl* legends, KyMapControl* control);

  // VARIANT_FALSE for a name already in use.
  HRESULT AddLegend(BSTR Name, KyPositionTypeEnum Position, VARIANT_BOOL* pVal) override;
  // Null for an unknown name.
  HRESULT GetLegend(BSTR Name, ILegend** pVal) override;
  // Measures, lays out and renders every legend and places it in the map image.
  HRESULT Update() override;

 private:
  bool IsConnected() const { return pLegendControl_ && tie_.IsAlive(); }

  KyControlTie tie_;
  LegendControl* pLegendControl_ = nullptr;  // not owned
  KyMapControl* pControl_ = nullptr;         // not owned
};
