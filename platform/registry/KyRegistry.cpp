// Registry roots and the merged class root.
#include "platform/registry/KyRegistry.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// What identifies one version of a store's file: writers rename a new file
// over the old one, so the inode changes with every update; size and times
// catch an edit in place.
struct FileStamp {
  bool bExists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0, ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat st {};
  stamp = FileStamp{};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;  // no file: an empty store
  stamp.bExists = true;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  stamp.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return true;
}

// The parsed tree of each store's file, kept while the file is unchanged:
// a class look-up then costs a stat per store instead of a read and parse.
struct CachedTree {
  FileStamp stamp;
  long long readAtNs = 0;  // wall clock when the file was read
  std::shared_ptr<const KyRegistryKey> tree;
};

// File times advance in coarse steps, and a new file may get the inode of
// the one it replaced: a file changed within this time of being read may
// look unchanged, so it is trusted only once it is older than that.
constexpr long long kTimeStepNs = 100'000'000LL;

long long WallClockNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::mutex g_treeLock;
std::map<std::string, CachedTree>& Trees() {
  static auto* trees = new std::map<std::string, CachedTree>();  // lives to the end of the process
  return *trees;
}

// The store's tree as its file stands now; null when it cannot be read.
std::shared_ptr<const KyRegistryKey> CurrentTree(const KyRegistryStore& store) {
  const std::string path = store.GetFilePath();
  FileStamp before;
  if (!StampOf(path, before)) return nullptr;
  {
    std::lock_guard<std::mutex> guard(g_treeLock);
    auto it = Trees().find(path);
    if (it != Trees().end() && it->second.stamp == before &&
        std::max(before.mtimeNs, before.ctimeNs) + kTimeStepNs < it->second.readAtNs)
      return it->second.tree;
  }
  const long long readAt = WallClockNs();
  auto tree = std::make_shared<KyRegistryKey>();
  if (!store.Load(*tree)) return nullptr;
  // Kept only when the file did not change while it was read.
  FileStamp after;
  if (StampOf(path, after) && after == before) {
    std::lock_guard<std::mutex> guard(g_treeLock);
    Trees()[path] = CachedTree{before, readAt, tree};
  }
  return tree;
}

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
    const std::shared_ptr<const KyRegistryKey> tree = CurrentTree(GetStore(root));
    if (!tree) {
      unreadable = true;
      continue;
    }
    const KyRegistryKey* key = tree->Open(path);
    if (key && key->GetValue(valueName, value)) return Lookup::kFound;
  }
  return unreadable ? Lookup::kUnreadable : Lookup::kMissing;
}
