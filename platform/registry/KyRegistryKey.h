// One key of the registry store: named string values and subkeys. Names of
// keys and values are compared without regard to ASCII case and keep the case
// they were created with; a key name never contains a backslash, which
// separates the names of a path ("CLSID\{...}\InprocServer32"). The value
// named "" is the key's default value.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

class KyRegistryKey {
 public:
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  using SubKeyMap = std::map<std::string, std::unique_ptr<KyRegistryKey>, NameLess>;
  using ValueMap = std::map<std::string, std::string, NameLess>;

  KyRegistryKey() = default;
  KyRegistryKey(const KyRegistryKey&) = delete;
  KyRegistryKey& operator=(const KyRegistryKey&) = delete;

  // A name is valid when it is not empty and holds no backslash or NUL.
  static bool IsValidName(std::string_view name);

  // The key at a relative path ("" is this key); null when a key is missing
  // or the path is malformed (an empty or invalid name).
  KyRegistryKey* Open(std::string_view path);
  const KyRegistryKey* Open(std::string_view path) const;
  // Opens the key at path, making the missing keys; null for a malformed path.
  KyRegistryKey* Create(std::string_view path);
  // Removes the direct subkey and everything below it; false when absent.
  bool DeleteSubKey(std::string_view name);

  void SetValue(std::string_view name, std::string_view value);
  // False when the value does not exist.
  bool GetValue(std::string_view name, std::string& value) const;
  bool DeleteValue(std::string_view name);

  const SubKeyMap& SubKeys() const { return mapSubKeys_; }
  const ValueMap& Values() const { return mapValues_; }
  bool IsEmpty() const { return mapSubKeys_.empty() && mapValues_.empty(); }
  void Clear() {
    mapSubKeys_.clear();
    mapValues_.clear();
  }

 private:
  SubKeyMap mapSubKeys_;
  ValueMap mapValues_;
};
