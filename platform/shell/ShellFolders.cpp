// The Internet-cache folder after the XDG base-directory rules.
#include "platform/shell/ShellFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Finds the cache folder from the environment or the user database, creates it and hands its path
// out in a heap object, which the caller reads with SHGetPathFromIDListA and must release with
// ILFree.
struct ITEMIDLIST {
  std::string path;
};

namespace {

// Makes dir and its missing parents; true when it exists as a directory.
bool MakeDirectories(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = dir.find_last_of('/');
  // Parents come first: for /a/b/c the recursion climbs to the nearest existing directory, and
  // each level is made on the way back; a slash at position 0 ends the climb.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) return false;
  // EEXIST can mean that another process made it in the meantime, so a second stat decides, and a
  // plain file of that name still fails.
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return false;
}

std::string CacheHome() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return xdg;  // relative values are to be ignored
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.cache";
}

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* idList) {
  if (!idList) return E_INVALIDARG;
  *idList = nullptr;
  if (folder != CSIDL_INTERNET_CACHE) return E_INVALIDARG;
  try {
    const std::string base = CacheHome();
    if (base.empty()) return E_FAIL;
    std::string path = base + "/brellin-ky";
    if (!MakeDirectories(path)) return E_FAIL;
    *idList = new ITEMIDLIST{std::move(path)};
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST idList, LPSTR path) {
  if (!path) return FALSE;
  path[0] = '\0';
  // The terminator needs room too, so a path of MAX_PATH characters is already refused.
  if (!idList || idList->path.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, idList->path.c_str(), idList->path.size() + 1);
  return TRUE;
}

void ILFree(LPITEMIDLIST idList) { delete idList; }
