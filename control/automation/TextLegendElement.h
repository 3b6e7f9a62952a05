// TextLegendElement: a line of text in a legend, in its font and colour.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KyTextLegendElement.h"

class TextLegendElement : public KyLegendElementObject<TextLegendElement, ITextLegendElement, KyTextLegendElement> {
 public:
  TextLegendElement() : KyLegendElementObject(new KyTextLegendElement("")) {}

  // A face longer than the font takes is ignored.
  HRESULT get_FontName(BSTR* pVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT get_FontSize(LONG* pVal) override;
  HRESULT put_FontSize(LONG newVal) override;
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT put_Text(BSTR newVal) override;
  // Flags are set only for VARIANT_TRUE.
  HRESULT get_VerticalCenter(VARIANT_BOOL* pVal) override;
  HRESULT put_VerticalCenter(VARIANT_BOOL newVal) override;
  HRESULT get_HorizontalCenter(VARIANT_BOOL* pVal) override;
  HRESULT put_HorizontalCenter(VARIANT_BOOL newVal) override;
  HRESULT get_TextColor(OLE_COLOR* pVal) override;
  HRESULT put_TextColor(OLE_COLOR newVal) override;
  HRESULT get_BoldStyle(VARIANT_BOOL* pVal) override;
  HRESULT put_BoldStyle(VARIANT_BOOL newVal) override;
  HRESULT get_ItalicStyle(VARIANT_BOOL* pVal) override;
  HRESULT put_ItalicStyle(VARIANT_BOOL newVal) override;
  HRESULT get_UnderLineStyle(VARIANT_BOOL* pVal) override;
  HRESULT put_UnderLineStyle(VARIANT_BOOL newVal) override;
};
