// The registry store of one root: a folder holding the file "registry" (the
// whole key tree as text) and "registry.lock". Readers load the file as it
// stands; writers take an exclusive lock on the lock file, load, change, write
// a temporary file in the same folder and rename it over the old one, so a
// crash or a second writer never leaves a half-written or lost update.
//
// File format (UTF-8), one item a line:
//   kycom-registry 1
//   key "Software\\Classes\\CLSID"
//   value "" "default value"
//   value "ThreadingModel" "Apartment"
// Texts are quoted with the escapes \\ \" \n \r \t and \xHH; every key is
// listed, empty ones too, and values follow the key they belong to.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/KyRegistryKey.h"

class KyRegistryStore {
 public:
  explicit KyRegistryStore(std::string folder);

  const std::string& GetFolder() const { return strFolder_; }
  std::string GetFilePath() const;

  // Loads the tree into root (cleared first). A missing folder or file is an
  // empty store. False when the file cannot be read or is malformed; the
  // reason is kept (GetLastError).
  bool Load(KyRegistryKey& root) const;
  // Loads, lets change edit the tree and, when it returns true, writes the
  // result atomically; all under the store's lock. False when the folder
  // cannot be made, the lock or the file cannot be had, the file is malformed
  // (it is then left untouched), change refuses, or writing fails.
  bool Update(const std::function<bool(KyRegistryKey&)>& change);

  const std::string& GetLastError() const { return strError_; }

  // The text form of a tree, and its parse; exposed for the tests.
  static std::string Serialize(const KyRegistryKey& root);
  static bool Parse(const std::string& text, KyRegistryKey& root, std::string& error);

 private:
  bool Save(const KyRegistryKey& root);

  std::string strFolder_;
  mutable std::string strError_;
};
