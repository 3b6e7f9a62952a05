// One record's attribute values, all held as text in column order; numbers
// are parsed when read. Column numbers are checked: a column the row does
// not have reads as the empty text (and 0), since callers pass field
// indexes that may be -1 for a missing field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KyAttributeRow {
 public:
  explicit KyAttributeRow(std::uint32_t fid) : nFid_(fid) {}
  virtual ~KyAttributeRow() = default;
  KyAttributeRow(const KyAttributeRow&) = delete;
  KyAttributeRow& operator=(const KyAttributeRow&) = delete;

  // Appends text without the spaces (' ' only) at its end and start; a text
  // made only of spaces is kept as it is.
  void AddValue(const std::string& text);
  // The stored text; the empty text for a column the row does not have.
  const std::string& GetValueAsString(std::int32_t column) const;
  // atof of the text in the C locale ("3.5km" gives 3.5, "" gives 0.0).
  double GetValueAsFloat(std::int32_t column) const;
  // atoi of the text ("12.7" gives 12), clamped to 32 bits.
  std::int32_t GetValueAsInteger(std::int32_t column) const;
  // Replaces the text exactly as given; false for a column the row lacks.
  bool SetValue(std::int32_t column, const std::string& text);
  std::int32_t GetValueCount() const { return static_cast<std::int32_t>(values_.size()); }

  // A new row with the same values and id, not edited. The caller owns it.
  KyAttributeRow* Clone() const;

  std::uint32_t GetFid() const { return nFid_; }
  bool IsEdited() const { return bEdited_; }
  void SetEdited(bool edited) { bEdited_ = edited; }

 private:
  bool bEdited_ = false;             // changed by attribute editing: not released
  std::vector<std::string> values_;  // one per column, as text
  std::uint32_t nFid_;               // record id, the row store's key
};
