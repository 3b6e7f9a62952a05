// LabelTextRotate: how a label of a polyline follows its line: bent along it, spaced, repeated. Handed out by ILabel, edited in place;
// it finds its label again at every call (KyLabelRef), so one kept after the
// label was removed, or one a client made itself, answers CO_E_OBJNOTCONNECTED.
// Flags put true only for VARIANT_TRUE; colours go in as OleTranslateColor
// gives them; numbers are stored as given.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class LabelTextRotate : public CComObjectRoot, public KyDispatchImpl<ILabelTextRotate>, public KyImplementationOf<LabelTextRotate> {
 public:
  using Interfaces = KyInterfaceList<ILabelTextRotate, IDispatch, IKyImplementation>;

  void AttachLabel(const KyLabelRef& label) { label_ = label; }

  HRESULT get_Enable(VARIANT_BOOL* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_SpaceBetweenChar(LONG* pVal) override;
  HRESULT put_SpaceBetweenChar(LONG newVal) override;
  HRESULT get_SpaceBetweenWord(LONG* pVal) override;
  HRESULT put_SpaceBetweenWord(LONG newVal) override;
  HRESULT get_Repeat(VARIANT_BOOL* pVal) override;
  HRESULT put_Repeat(VARIANT_BOOL newVal) override;

 private:
  KyLabelRef label_;
};
