/*
 * Keeps owned symbol sets by key and deletes them with the map.
 */
#include "engine/symbols/KySymbolSetMap.h"

#include "engine/symbols/KySymbolSet.h"

KySymbolSetMap::~KySymbolSetMap() {
  for (auto& entry : mapSets_) delete entry.second;
}

KySymbolSet* KySymbolSetMap::Find(std::uint32_t key) const {
  const auto it = mapSets_.find(key);
  return it == mapSets_.end() ? nullptr : it->second;
}

bool KySymbolSetMap::AddDefault(KySymbolSet* set) {
  if (!set) return false;
  // emplace leaves an existing entry alone, so ownership moves only on true.
  return mapSets_.emplace(0u, set).second;
}
