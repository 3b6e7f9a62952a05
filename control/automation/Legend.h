// Legend: one legend over the map, handed out by Legends. The legend manager
// owns the legend; the object holds the control's tie and answers
// CO_E_OBJNOTCONNECTED once the control is gone (or for one a client made).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyLegend;

class Legend : public CComObjectRoot, public KyDispatchImpl<ILegend>, public KyImplementationOf<Legend> {
 public:
  using Interfaces = KyInterfaceList<ILegend, IDispatch, IKyImplementation>;

  void AttachLegend(const KyControlTie& tie, KyLegend* legend) {
    tie_ = tie;
    pLegend_ = legend;
  }

  // The element's tree becomes the legend's content, the old content is
  // deleted. Nothing for an element already given to another legend or a
  // layout, or an object that is not a legend element of ours.
  HRESULT SetLegendElement(ILegendElement* pElement) override;

 private:
  KyControlTie tie_;
  KyLegend* pLegend_ = nullptr;  // owned by the legend manager
};
