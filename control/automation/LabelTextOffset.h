// LabelTextOffset: the offset of a label from its anchor, in text widths and heights and in pixels. Handed out by ILabel, edited in place;
// it finds its label again at every call (KyLabelRef), so one kept after the
// label was removed, or one a client made itself, answers CO_E_OBJNOTCONNECTED.
// Flags put true only for VARIANT_TRUE; colours go in as OleTranslateColor
// gives them; numbers are stored as given.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class LabelTextOffset : public CComObjectRoot, public KyDispatchImpl<ILabelTextOffset>, public KyImplementationOf<LabelTextOffset> {
 public:
  using Interfaces = KyInterfaceList<ILabelTextOffset, IDispatch, IKyImplementation>;

  void AttachLabel(const KyLabelRef& label) { label_ = label; }

  HRESULT get_WidthUnit(LONG* pVal) override;
  HRESULT put_WidthUnit(LONG newVal) override;
  HRESULT get_HeightUnit(LONG* pVal) override;
  HRESULT put_HeightUnit(LONG newVal) override;
  HRESULT get_XPixelUnit(LONG* pVal) override;
  HRESULT put_XPixelUnit(LONG newVal) override;
  HRESULT get_YPixelUnit(LONG* pVal) override;
  HRESULT put_YPixelUnit(LONG newVal) override;

 private:
  KyLabelRef label_;
};
