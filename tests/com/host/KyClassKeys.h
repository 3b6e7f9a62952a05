// Reading a loaded registry root below Software\Classes, the way the tests
// check what a registration wrote.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/KyRegistryKey.h"

// The value, or "<no key>" / "<no value>" for what is missing.
inline std::string KyClassValue(const KyRegistryKey& root, const std::string& path, const std::string& name = "") {
  const KyRegistryKey* key = root.Open("Software\\Classes\\" + path);
  std::string v = "<no key>";
  if (key && !key->GetValue(name, v)) v = "<no value>";
  return v;
}

inline bool KyHasClassKey(const KyRegistryKey& root, const std::string& path) {
  return root.Open("Software\\Classes\\" + path) != nullptr;
}

// Every key and value below key, one line each, for comparing stores.
inline void KyCollectKeys(const KyRegistryKey& key, const std::string& path, std::vector<std::string>& out) {
  for (const auto& [name, value] : key.Values()) out.push_back(path + " [" + name + "]=" + value);
  for (const auto& [name, sub] : key.SubKeys()) {
    out.push_back(path + "\\" + name);
    KyCollectKeys(*sub, path + "\\" + name, out);
  }
}
