// LabelTextEffect: the path effects of a label's text: shadow, glow and outline, and the switch between them and plain text. Handed out by ILabel, edited in place;
// it finds its label again at every call (KyLabelRef), so one kept after the
// label was removed, or one a client made itself, answers CO_E_OBJNOTCONNECTED.
// Enable is the inverse of the text symbol's plain-text switch: true draws
// the text as glyph paths with the effects.
// Flags put true only for VARIANT_TRUE; colours go in as OleTranslateColor
// gives them; numbers are stored as given.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class LabelTextEffect : public CComObjectRoot, public KyDispatchImpl<ILabelTextEffect>, public KyImplementationOf<LabelTextEffect> {
 public:
  using Interfaces = KyInterfaceList<ILabelTextEffect, IDispatch, IKyImplementation>;

  void AttachLabel(const KyLabelRef& label) { label_ = label; }

  HRESULT get_Enable(VARIANT_BOOL* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_ShadowEnable(VARIANT_BOOL* pVal) override;
  HRESULT put_ShadowEnable(VARIANT_BOOL newVal) override;
  HRESULT get_OutlineEnable(VARIANT_BOOL* pVal) override;
  HRESULT put_OutlineEnable(VARIANT_BOOL newVal) override;
  HRESULT get_GlowEnable(VARIANT_BOOL* pVal) override;
  HRESULT put_GlowEnable(VARIANT_BOOL newVal) override;
  HRESULT get_ShadowDepth(LONG* pVal) override;
  HRESULT put_ShadowDepth(LONG newVal) override;
  HRESULT get_GlowRange(LONG* pVal) override;
  HRESULT put_GlowRange(LONG newVal) override;
  HRESULT get_OutlineColor(OLE_COLOR* pVal) override;
  HRESULT put_OutlineColor(OLE_COLOR newVal) override;
  HRESULT get_ShadowColor(OLE_COLOR* pVal) override;
  HRESULT put_ShadowColor(OLE_COLOR newVal) override;
  HRESULT get_GlowColor(OLE_COLOR* pVal) override;
  HRESULT put_GlowColor(OLE_COLOR newVal) override;
  HRESULT get_OutlineWidth(LONG* pVal) override;
  HRESULT put_OutlineWidth(LONG newVal) override;

 private:
  KyLabelRef label_;
};
