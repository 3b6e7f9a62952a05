// LabelFont: the font of a label (its text symbol): face, size, style bits, colour and alpha. Handed out by ILabel, edited in place;
// it finds its label again at every call (KyLabelRef), so one kept after the
// label was removed, or one a client made itself, answers CO_E_OBJNOTCONNECTED.
// Flags put true only for VARIANT_TRUE; colours go in as OleTranslateColor
// gives them; numbers are stored as given.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLabelRef.h"
#include "platform/com/ComObject.h"

class LabelFont : public CComObjectRoot, public KyDispatchImpl<ILabelFont>, public KyImplementationOf<LabelFont> {
 public:
  using Interfaces = KyInterfaceList<ILabelFont, IDispatch, IKyImplementation>;

  void AttachLabel(const KyLabelRef& label) { label_ = label; }

  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT get_Size(LONG* pVal) override;
  HRESULT put_Size(LONG newVal) override;
  HRESULT get_Bold(VARIANT_BOOL* pVal) override;
  HRESULT put_Bold(VARIANT_BOOL newVal) override;
  HRESULT get_Italic(VARIANT_BOOL* pVal) override;
  HRESULT put_Italic(VARIANT_BOOL newVal) override;
  HRESULT get_Underline(VARIANT_BOOL* pVal) override;
  HRESULT put_Underline(VARIANT_BOOL newVal) override;
  HRESULT get_Color(OLE_COLOR* pVal) override;
  HRESULT put_Color(OLE_COLOR newVal) override;
  HRESULT get_Alpha(BYTE* pVal) override;
  HRESULT put_Alpha(BYTE newVal) override;

 private:
  KyLabelRef label_;
};
