/*
 * Keeps the column list and the name map in step: both grow together in AddField, and nothing
 * removes a column.
 */
#include "core/types/KyFieldSet.h"

bool KyFieldSet::AddField(KyFieldDef* field) {
  if (!field || index_.count(field->GetName())) return false;
  // The size before the append is the new column's number: the third field gets 2.
  index_.emplace(field->GetName(), static_cast<std::int32_t>(fields_.size()));
  fields_.emplace_back(field);
  return true;
}

bool KyFieldSet::AddField(std::unique_ptr<KyFieldDef> field) {
  if (!AddField(field.get())) return false;
  field.release();
  return true;
}

std::int32_t KyFieldSet::IndexOf(const std::string& name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

const KyFieldDef* KyFieldSet::GetField(std::int32_t column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= fields_.size()) return nullptr;
  return fields_[static_cast<std::size_t>(column)].get();
}
