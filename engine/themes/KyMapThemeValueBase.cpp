/*
 * Keeps the key-to-set map and the chosen column for the text themes; the derived class supplies
 * the key check used by AddValue and the matching used by ChooseSymbolSet.
 */
#include "engine/themes/KyMapThemeValueBase.h"

#include "core/types/KyAttributeRow.h"
#include "engine/symbols/KySymbolSet.h"

KyMapThemeValueBase::~KyMapThemeValueBase() { ClearValues(); }

KySymbolSet* KyMapThemeValueBase::ChooseSymbolSet(const KyAttributeRow* row, KySymbolSet* defaultSet) const {
  if (nValueField_ < 0 || !row) return nullptr;
  // A row shorter than the field's column reads as the empty value.
  KySymbolSet* set = FindSymbolSet(row->GetValueAsString(nValueField_));
  // Null means either no match or a key stored with a null set; both draw with the default.
  return set ? set : defaultSet;
}

bool KyMapThemeValueBase::SetValueFieldName(const std::string& name) {
  std::int32_t column = -1;
  if (!FindField(name, &column)) return false;
  nValueField_ = column;
  strValueField_ = name;
  return true;
}

bool KyMapThemeValueBase::AddValue(const std::string& key, KySymbolSet* set) {
  if (!IsValidValue(key)) return false;
  // emplace leaves an existing entry alone, so a duplicate key neither replaces nor frees the
  // stored set.
  return values_.emplace(key, set).second;
}

void KyMapThemeValueBase::RemoveValue(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // The set's own destructor deletes its three symbols.
  delete it->second;
  values_.erase(it);
}

void KyMapThemeValueBase::ClearValues() {
  // The pointers dangle until the clear below, so nothing may look up a value in between.
  for (auto& [key, set] : values_) delete set;
  values_.clear();
}
