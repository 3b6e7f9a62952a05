// The columns of an attribute table in the source's order (index = column
// number), with a map from name to column number. Names are compared byte
// for byte: "Name" and "NAME" are two columns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/types/KyFieldDef.h"

class KyFieldSet {
 public:
  KyFieldSet() = default;
  virtual ~KyFieldSet() = default;
  KyFieldSet(const KyFieldSet&) = delete;
  KyFieldSet& operator=(const KyFieldSet&) = delete;

  // Appends the field (the set owns it) unless a column has its name: then
  // false, and the caller still owns it.
  bool AddField(KyFieldDef* field);
  // Same for a unique_ptr: on refusal the field is destroyed.
  bool AddField(std::unique_ptr<KyFieldDef> field);
  // Column number of name; -1 when no column has it.
  std::int32_t IndexOf(const std::string& name) const;
  // Null when column is negative or not below the column count.
  const KyFieldDef* GetField(std::int32_t column) const;
  std::int32_t GetFieldCount() const { return static_cast<std::int32_t>(fields_.size()); }

 private:
  std::vector<std::unique_ptr<KyFieldDef>> fields_;  // source order
  std::map<std::string, std::int32_t> index_;        // name -> column number
};
