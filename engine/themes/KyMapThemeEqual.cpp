/*
 * Finds a value's set by one exact lookup in the ordered map.
 */
#include "engine/themes/KyMapThemeEqual.h"

KySymbolSet* KyMapThemeEqual::FindSymbolSet(const std::string& value) const {
  auto it = values_.find(value);
  return it == values_.end() ? nullptr : it->second;
}
