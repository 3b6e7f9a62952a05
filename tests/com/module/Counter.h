// The test module's plain class: a counter with a name, a colour, a shade and
// a flag, which fires OnChanged when its count changes and OnRenamed when
// renamed.
#pragma once

#include <string>

#include "platform/com/ComObject.h"
#include "tests/com/module/KyTestLibServer.h"

class Counter : public CComObjectRoot,
                public KyDispatchImpl<ICounter>,
                public KyConnectionPointContainerImpl,
                public ICounterEventsProxy<Counter> {
 public:
  using Interfaces = KyInterfaceList<ICounter, IDispatch, IConnectionPointContainer>;

  Counter();
  // A name starting with "fail" makes FinalConstruct refuse (for the tests).
  HRESULT FinalConstruct();

  HRESULT get_Count(LONG* pVal) override;
  HRESULT put_Count(LONG newVal) override;
  HRESULT get_Name(BSTR* pVal) override;
  HRESULT put_Name(BSTR newVal) override;
  HRESULT get_Colour(OLE_COLOR* pVal) override;
  // Stores the COLORREF OleTranslateColor gives; E_INVALIDARG when it fails.
  HRESULT put_Colour(OLE_COLOR newVal) override;
  HRESULT get_Shade(KyShadeEnum* pVal) override;
  HRESULT put_Shade(KyShadeEnum newVal) override;
  HRESULT get_Enabled(VARIANT_BOOL* pVal) override;
  HRESULT put_Enabled(VARIANT_BOOL newVal) override;
  HRESULT get_Address(OLE_HANDLE* pVal) override;
  // count += Amount * Factor (rounded); returns the new count.
  HRESULT Add(LONG Amount, DOUBLE Factor, LONG* pVal) override;
  HRESULT Reset() override;
  // "<name>=<count>"
  HRESULT Describe(BSTR* pVal) override;
  // Adds the other counter's count (read through its interface).
  HRESULT AddFrom(ICounter* Other, VARIANT_BOOL* pVal) override;
  // Sum of a one-dimensional array of doubles; DISP_E_TYPEMISMATCH otherwise.
  HRESULT SumArray(VARIANT Values, DOUBLE* pVal) override;
  HRESULT Scale(FLOAT Factor, SHORT Times, DOUBLE* pVal) override;
  // A new counter with this one's name and count.
  HRESULT MakeSibling(ICounter** pVal) override;
  HRESULT Rename(BSTR NewName) override;
  // Always E_FAIL.
  HRESULT Fail(LONG* pVal) override;

 protected:
  void SetCount(LONG value);

  LONG nCount_ = 0;
  std::u16string strName_;
  OLE_COLOR clrColour_ = 0;
  KyShadeEnum nShade_ = KyLight;
  VARIANT_BOOL bEnabled_ = VARIANT_FALSE;
};

// Name given to the next counter made (so a test can make FinalConstruct fail).
void SetNextCounterName(const std::u16string& name);
