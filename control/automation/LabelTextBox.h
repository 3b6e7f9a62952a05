// LabelTextBox: the rounded box behind a label's text. Handed out by ILabel, edited in place;
// it finds its label again at every call (KyLabelRef), so one kept after the
// label was removed, or one a client made itself, answers CO_E_OBJNOTCONNECTED.
// Flags put true only for VARIANT_TRUE; colours go in as OleTranslateColor
// gives them; numbers are stored as given.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class LabelTextBox : public CComObjectRoot, public KyDispatchImpl<ILabelTextBox>, public KyImplementationOf<LabelTextBox> {
 public:
  using Interfaces = KyInterfaceList<ILabelTextBox, IDispatch, IKyImplementation>;

  void AttachLabel(const KyLabelRef& label) { label_ = label; }

  HRESULT get_Enable(VARIANT_BOOL* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_ShadowEnable(VARIANT_BOOL* pVal) override;
  HRESULT put_ShadowEnable(VARIANT_BOOL newVal) override;
  HRESULT get_MarginX(LONG* pVal) override;
  HRESULT put_MarginX(LONG newVal) override;
  HRESULT get_FillColor(OLE_COLOR* pVal) override;
  HRESULT put_FillColor(OLE_COLOR newVal) override;
  HRESULT get_LineColor(OLE_COLOR* pVal) override;
  HRESULT put_LineColor(OLE_COLOR newVal) override;
  HRESULT get_ShadowColor(OLE_COLOR* pVal) override;
  HRESULT put_ShadowColor(OLE_COLOR newVal) override;
  HRESULT get_RoundingRadius(LONG* pVal) override;
  HRESULT put_RoundingRadius(LONG newVal) override;
  HRESULT get_ShadowDepth(LONG* pVal) override;
  HRESULT put_ShadowDepth(LONG newVal) override;
  HRESULT get_LineWidth(LONG* pVal) override;
  HRESULT put_LineWidth(LONG newVal) override;
  HRESULT get_OffsetX(LONG* pVal) override;
  HRESULT put_OffsetX(LONG newVal) override;
  HRESULT get_OffsetY(LONG* pVal) override;
  HRESULT put_OffsetY(LONG newVal) override;
  HRESULT get_MarginY(LONG* pVal) override;
  HRESULT put_MarginY(LONG newVal) override;

 private:
  KyLabelRef label_;
};
