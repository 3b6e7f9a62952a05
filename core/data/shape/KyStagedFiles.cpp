#include "core/data/shape/KyStagedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// rename that fails with EEXIST instead of replacing the target.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link also refuses an existing target.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (Exists(to)) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char buf[64];
  std::snprintf(buf, sizeof buf, ".~ky%d-%x-%u", static_cast<int>(::getpid()), seed, counter.fetch_add(1));
  return buf;
}

}  // namespace

KyStagedFiles::KyStagedFiles(const std::string& targetBase) : strTargetBase_(targetBase) {
  // A hidden name in the same folder, so the final rename stays on one file system.
  std::string::size_type slash = targetBase.rfind('/');
  std::string dir = slash == std::string::npos ? "" : targetBase.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? targetBase : targetBase.substr(slash + 1);
  strTempBase_ = dir + "." + name + UniqueSuffix();
}

KyStagedFiles::~KyStagedFiles() { Discard(); }

bool KyStagedFiles::AnyTargetExists() const {
  for (const std::string& ext : extensions_)
    if (Exists(strTargetBase_ + ext)) return true;
  return false;
}

bool KyStagedFiles::Commit() {
  if (bDone_) return false;
  std::size_t moved = 0;
  for (; moved < extensions_.size(); ++moved)
    if (!MoveNoReplace(strTempBase_ + extensions_[moved], strTargetBase_ + extensions_[moved])) break;
  if (moved == extensions_.size()) {
    bDone_ = true;
    return true;
  }
  // Take back what was already moved: the set appears whole or not at all.
  for (std::size_t k = 0; k < moved; ++k)
    std::rename((strTargetBase_ + extensions_[k]).c_str(), (strTempBase_ + extensions_[k]).c_str());
  Discard();
  return false;
}

void KyStagedFiles::Discard() {
  if (bDone_) return;
  for (const std::string& ext : extensions_) ::unlink((strTempBase_ + ext).c_str());
  bDone_ = true;
}
