/*
 * Stores a record's texts by column and converts them on each read; the numeric getters go through
 * GetValueAsString and so share its column check.
 */
#include "core/types/KyAttributeRow.h"

#include "core/util/KyTextUtil.h"

namespace {
// GetValueAsString returns a reference, so a missing column needs an object that outlives the
// call.
const std::string kNoValue;
}

void KyAttributeRow::AddValue(const std::string& text) {
  // Trims the stored copy; the caller's text stays unchanged.
  values_.push_back(text);
  TrimSpaces(values_.back());
}

const std::string& KyAttributeRow::GetValueAsString(std::int32_t column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= values_.size()) return kNoValue;
  return values_[static_cast<std::size_t>(column)];
}

double KyAttributeRow::GetValueAsFloat(std::int32_t column) const {
  return KyParseDouble(GetValueAsString(column).c_str());
}

std::int32_t KyAttributeRow::GetValueAsInteger(std::int32_t column) const {
  return KyParseInt(GetValueAsString(column).c_str());
}

bool KyAttributeRow::SetValue(std::int32_t column, const std::string& text) {
  if (column < 0 || static_cast<std::size_t>(column) >= values_.size()) return false;
  values_[static_cast<std::size_t>(column)] = text;
  return true;
}

KyAttributeRow* KyAttributeRow::Clone() const {
  auto* row = new KyAttributeRow(nFid_);
  row->values_ = values_;
  return row;
}
