// Registry keys as an in-memory tree; the store reads and writes it whole.
#include "platform/registry/KyRegistryKey.h"

#include <algorithm>

namespace {

// Implements the key tree: paths are cut into names, and keys and values are found by name with
// ASCII letters folded to lower case. Open and Create walk a path through ForEachName, whose
// callback moves one level down per name and can stop the walk. A key owns its subkeys, so
// deleting one invalidates every pointer into that branch.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls fn for each name of a backslash-separated path; false on a bad name.
template <class Fn>
bool ForEachName(std::string_view path, Fn fn) {
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? path.size() - start : end - start);
    if (!KyRegistryKey::IsValidName(name) || !fn(name)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

bool KyRegistryKey::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool KyRegistryKey::IsValidName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

KyRegistryKey* KyRegistryKey::Open(std::string_view path) {
  // The cast to const picks the other overload; without it this would call itself without end.
  return const_cast<KyRegistryKey*>(static_cast<const KyRegistryKey*>(this)->Open(path));
}

const KyRegistryKey* KyRegistryKey::Open(std::string_view path) const {
  const KyRegistryKey* key = this;
  const bool ok = ForEachName(path, [&](std::string_view name) {
    auto it = key->mapSubKeys_.find(name);
    if (it == key->mapSubKeys_.end()) return false;
    key = it->second.get();
    return true;
  });
  return ok ? key : nullptr;
}

// Names are checked while walking, so a path with a bad name later on returns null with the keys
// before it already made.
KyRegistryKey* KyRegistryKey::Create(std::string_view path) {
  KyRegistryKey* key = this;
  const bool ok = ForEachName(path, [&](std::string_view name) {
    auto it = key->mapSubKeys_.find(name);
    if (it == key->mapSubKeys_.end())
      it = key->mapSubKeys_.emplace(std::string(name), std::make_unique<KyRegistryKey>()).first;
    key = it->second.get();
    return true;
  });
  return ok ? key : nullptr;
}

// Takes one name, not a path.
bool KyRegistryKey::DeleteSubKey(std::string_view name) {
  auto it = mapSubKeys_.find(name);
  if (it == mapSubKeys_.end()) return false;
  mapSubKeys_.erase(it);
  return true;
}

// Overwriting keeps the spelling the name was first stored with.
void KyRegistryKey::SetValue(std::string_view name, std::string_view value) {
  auto it = mapValues_.find(name);
  if (it == mapValues_.end())
    mapValues_.emplace(std::string(name), std::string(value));
  else
    it->second = value;
}

// value is left untouched when the name is missing.
bool KyRegistryKey::GetValue(std::string_view name, std::string& value) const {
  auto it = mapValues_.find(name);
  if (it == mapValues_.end()) return false;
  value = it->second;
  return true;
}

bool KyRegistryKey::DeleteValue(std::string_view name) {
  auto it = mapValues_.find(name);
  if (it == mapValues_.end()) return false;
  mapValues_.erase(it);
  return true;
}
