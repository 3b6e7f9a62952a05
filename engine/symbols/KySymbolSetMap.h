// The symbol sets of a shape layer by key; the layer's default set lives
// under key 0 and nothing stores under another key. The map owns its sets,
// and each set owns its symbols.
#pragma once

#include <cstdint>
#include <map>

class KySymbolSet;

class KySymbolSetMap {
 public:
  KySymbolSetMap() = default;
  virtual ~KySymbolSetMap();  // deletes every set, which deletes its symbols
  KySymbolSetMap(const KySymbolSetMap&) = delete;
  KySymbolSetMap& operator=(const KySymbolSetMap&) = delete;

  // Null when no set is stored under key.
  KySymbolSet* Find(std::uint32_t key) const;
  // Stores set under key 0 and takes it; false, nothing stored and the
  // caller keeping set, when key 0 is taken (or set is null).
  bool AddDefault(KySymbolSet* set);

 private:
  std::map<std::uint32_t, KySymbolSet*> mapSets_;  // owned sets
};
