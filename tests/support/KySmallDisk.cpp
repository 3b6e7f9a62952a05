/*
 * Mounts a size-limited tmpfs on a fresh temporary folder and takes both away again at the end. A
 * failed step leaves the object unmounted with a reason, and the operations that need the disk
 * then do nothing or return false.
 */
#include "tests/support/KySmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kytest {

KySmallDisk::KySmallDisk(std::size_t bytes) {
  std::string templ = (std::filesystem::temp_directory_path() / "kydiskXXXXXX").string();
  if (!::mkdtemp(templ.data())) {
    strReason_ = std::string("no temporary folder: ") + std::strerror(errno);
    return;
  }
  strPath_ = templ;
  strOptions_ = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("kytest", strPath_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, strOptions_.c_str()) != 0) {
    strReason_ = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) +
                 "); full and read-only disks need root";
    return;
  }
  bMounted_ = true;
}

KySmallDisk::~KySmallDisk() {
  // Detaching works even while files are still open, and it must come before the folder is
  // removed, since a mount point cannot be deleted.
  if (bMounted_) ::umount2(strPath_.c_str(), MNT_DETACH);
  if (!strPath_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(strPath_, ec);
  }
}

bool KySmallDisk::Fill() {
  if (!bMounted_) return false;
  const int fd = ::open((strPath_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(65536, 'f');
  bool full = false;
  // Large blocks first, then single bytes, so that no room at all is left.
  for (std::size_t size = block.size(); size > 0 && !full; size /= 2) {
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // A larger block may fail while smaller ones still fit, so only ENOSPC for a single byte
        // proves the disk full.
        full = size == 1 && errno == ENOSPC;
        break;
      }
    }
  }
  ::close(fd);
  return full;
}

void KySmallDisk::Unfill() {
  if (bMounted_) ::unlink((strPath_ + "/.filler").c_str());
}

bool KySmallDisk::SetReadOnly(bool readOnly) {
  if (!bMounted_) return false;
  // A remount replaces the flags, so the original ones are passed again.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  return ::mount("kytest", strPath_.c_str(), "tmpfs", flags, strOptions_.c_str()) == 0;
}

}  // namespace kytest
