// Registry roots and the merged class root.
#include "platform/registry/KyRegistry.h"

#include <cstdlib>

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

}  // namespace

std::string KyRegistry::GetRootFolder(KyRegistryRoot root) {
  if (root == KyRegistryRoot::kMachine) return EnvOr("KYCOM_MACHINE_ROOT", "/var/lib/kycom");
  if (const char* v = std::getenv("KYCOM_USER_ROOT"); v && *v) return v;
  if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v) return std::string(v) + "/kycom";
  return EnvOr("HOME", "") + "/.config/kycom";
}

KyRegistry::Lookup KyRegistry::QueryClassValue(const std::string& keyPath, const std::string& valueName,
                                               std::string& value) {
  const std::string path = std::string(kClassesPath) + "\\" + keyPath;
  bool unreadable = false;
  for (KyRegistryRoot root : {KyRegistryRoot::kUser, KyRegistryRoot::kMachine}) {
    KyRegistryKey tree;
    if (!GetStore(root).Load(tree)) {
      unreadable = true;
      continue;
    }
    const KyRegistryKey* key = tree.Open(path);
    if (key && key->GetValue(valueName, value)) return Lookup::kFound;
  }
  return unreadable ? Lookup::kUnreadable : Lookup::kMissing;
}
