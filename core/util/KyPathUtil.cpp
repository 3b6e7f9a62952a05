// Path helpers over the shell and the C run-time.
#include "core/util/KyPathUtil.h"

#include <unistd.h>

#include "platform/shell/ShellFolders.h"

namespace {
// Where the extension starts, or npos.
std::size_t ExtensionStart(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return dot;
  const auto separator = path.find_last_of("/\\");
  // A dot inside a directory name starts no extension: in "a.b/c" the dot at 1 lies before the
  // separator at 3, so the result is npos.
  if (separator != std::string::npos && separator > dot) return std::string::npos;
  return dot;
}
}  // namespace

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string GetFileExtension(const std::string& path) {
  const auto dot = ExtensionStart(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

// With no extension the count is npos, and substr then returns the whole path.
std::string GetPathWithoutExtension(const std::string& path) { return path.substr(0, ExtensionStart(path)); }

std::string GetInternetCacheFolder() {
  LPITEMIDLIST idList = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, CSIDL_INTERNET_CACHE, &idList) != S_OK) return {};
  char path[MAX_PATH];
  const BOOL ok = SHGetPathFromIDListA(idList, path);
  // Freed before ok is looked at, so the list is released whether or not the path was obtained.
  ILFree(idList);
  return ok ? std::string(path) : std::string();
}
