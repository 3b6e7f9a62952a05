// ValueList.
#include "control/automation/ValueList.h"

#include <charconv>

#include "control/automation/KyAutomation.h"
#include "core/util/KyTextUtil.h"

namespace {

// value with decimals digits after the point, as "%.*f" prints it in the C
// locale (correctly rounded), into a text as long as it needs.
std::string FormatFixed(double value, int decimals) {
  // The integer part of the largest double has 309 digits.
  std::string text(static_cast<std::size_t>(decimals) + 320, '\0');
  // The buffer covers the worst case: with the caller's limit of 999 decimals it has 1319
  // characters, while a sign, 309 integer digits, the point and 999 decimals take 1310.
  const std::to_chars_result r =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  // to_chars writes no terminator, so r.ptr marks the end and the zero padding is cut off: 3.14159
  // with 2 decimals leaves the four characters 3.14.
  text.resize(r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - text.data()) : 0);
  return text;
}

}  // namespace

const std::string* ValueList::Find(LONG Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= vecValues_.size()) return nullptr;
  // Points into the vector, so it holds only until the next append, Clear or SetValues; the
  // getters use it within the same call.
  return &vecValues_[static_cast<std::size_t>(Index)];
}

HRESULT ValueList::get_Count(LONG* pVal) { return KyOut(pVal, vecValues_.size()); }

HRESULT ValueList::AddValueByString(BSTR Value) {
  return KyGuard([&] {
    AddValue(KyTextIn(Value));
    return S_OK;
  });
}

HRESULT ValueList::AddValueByInteger(LONG Value) {
  return KyGuard([&] {
    AddValue(std::to_string(Value));
    return S_OK;
  });
}

HRESULT ValueList::AddValueByFloat(DOUBLE Value, LONG Decimal) {
  // Limited before FormatFixed sizes its buffer from it: 5000 becomes 999, -3 becomes 0.
  const LONG decimals = Decimal < 0 ? 0 : (Decimal > kMaxDecimals ? kMaxDecimals : Decimal);
  return KyGuard([&] {
    AddValue(FormatFixed(Value, static_cast<int>(decimals)));
    return S_OK;
  });
}

HRESULT ValueList::Clear() {
  vecValues_.clear();
  return S_OK;
}

HRESULT ValueList::GetValueAsFloat(LONG Index, DOUBLE* pVal) {
  const std::string* value = Find(Index);
  // A bad Index and a text without a number both read as 0; get_Count tells them apart.
  return KyOut(pVal, value ? KyParseDouble(value->c_str()) : 0.0);
}

HRESULT ValueList::GetValueAsInteger(LONG Index, LONG* pVal) {
  const std::string* value = Find(Index);
  return KyOut(pVal, value ? KyParseInt(value->c_str()) : 0);
}

HRESULT ValueList::GetValueAsString(LONG Index, BSTR* pVal) {
  return KyGuard([&] {
    const std::string* value = Find(Index);
    return KyTextOut(value ? *value : std::string(), pVal);
  });
}
