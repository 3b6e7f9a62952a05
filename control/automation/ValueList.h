// ValueList: a value object holding an ordered vector of 8-bit texts (the
// attribute values of a feature, the ids of features found). Numbers go in as
// text and come out parsed, both in the C locale whatever locale the host
// has set.
#pragma once

#include <string>
#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class ValueList : public CComObjectRoot, public KyDispatchImpl<IValueList>, public KyImplementationOf<ValueList> {
 public:
  using Interfaces = KyInterfaceList<IValueList, IDispatch, IKyImplementation>;

  // Largest number of decimals AddValueByFloat writes; more count as this.
  static constexpr LONG kMaxDecimals = 999;

  HRESULT get_Count(LONG* pVal) override;
  // Appends the text as given (no trimming); a null BSTR appends "".
  HRESULT AddValueByString(BSTR Value) override;
  // Appends the value in decimal ("%ld").
  HRESULT AddValueByInteger(LONG Value) override;
  // Appends the value in fixed notation with Decimal digits after the point
  // ("%.<Decimal>lf": 3.14159 with 2 gives 3.14); a Decimal below 0 counts
  // as 0. The text is as long as the value needs.
  HRESULT AddValueByFloat(DOUBLE Value, LONG Decimal) override;
  HRESULT Clear() override;
  // Value Index read as atof / atoi read it (leading number, 0 when none);
  // 0 for an Index outside the list.
  HRESULT GetValueAsFloat(LONG Index, DOUBLE* pVal) override;
  HRESULT GetValueAsInteger(LONG Index, LONG* pVal) override;
  // Value Index; the empty text for an Index outside the list.
  HRESULT GetValueAsString(LONG Index, BSTR* pVal) override;

  const std::vector<std::string>& GetValues() const { return vecValues_; }
  void SetValues(std::vector<std::string> values) { vecValues_ = std::move(values); }
  void AddValue(std::string value) { vecValues_.push_back(std::move(value)); }

 private:
  // Value Index, or null outside the list.
  const std::string* Find(LONG Index) const;

  std::vector<std::string> vecValues_;
};
