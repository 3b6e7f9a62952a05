// The registry of this runtime: two stores, the machine's (KYCOM_MACHINE_ROOT,
// else /var/lib/kycom) and the current user's (KYCOM_USER_ROOT, else
// $XDG_CONFIG_HOME/kycom, else ~/.config/kycom). Classes live under
// "Software\Classes" of each; the class root that lookups see merges the
// user's classes over the machine's: a value the user's store holds for a key
// wins, otherwise the machine's is used. The roots are read from the
// environment at every call, so tests can point them at temporary folders.
// A lookup reads and parses a store's file only when it changed since the
// last one (its inode, size or times differ); otherwise it costs a stat.
#pragma once

#include <string>

#include "platform/registry/KyRegistryStore.h"

enum class KyRegistryRoot { kMachine, kUser };

class KyRegistry {
 public:
  // Path of the class root inside each store.
  static constexpr const char* kClassesPath = "Software\\Classes";

  static std::string GetRootFolder(KyRegistryRoot root);
  static KyRegistryStore GetStore(KyRegistryRoot root) { return KyRegistryStore(GetRootFolder(root)); }

  // Result of a class-root lookup.
  enum class Lookup { kFound, kMissing, kUnreadable };
  // A value of the key at keyPath below the class root (user over machine).
  // kUnreadable when a store that exists cannot be read.
  static Lookup QueryClassValue(const std::string& keyPath, const std::string& valueName, std::string& value);
};
