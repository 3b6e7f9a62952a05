// A small file system of its own for one test (a tmpfs mounted on a fresh
// temporary folder), to make saves meet a full or a read-only disk. Mounting
// needs root (or a user namespace); without it a test skips with the reason:
//   KySmallDisk disk;
//   if (!disk.IsMounted()) GTEST_SKIP() << disk.Reason();
#pragma once

#include <cstddef>
#include <string>

namespace kytest {

class KySmallDisk {
 public:
  explicit KySmallDisk(std::size_t bytes = 1024 * 1024);
  ~KySmallDisk();
  KySmallDisk(const KySmallDisk&) = delete;
  KySmallDisk& operator=(const KySmallDisk&) = delete;

  bool IsMounted() const { return bMounted_; }
  const std::string& Reason() const { return strReason_; }
  const std::string& Path() const { return strPath_; }
  std::string operator/(const std::string& name) const { return strPath_ + "/" + name; }

  // Writes a filler file until not one byte more fits. False when the disk
  // did not fill (or is not mounted).
  bool Fill();
  // Removes the filler again.
  void Unfill();
  // Remounts the disk read-only or writable again; its files stay.
  bool SetReadOnly(bool readOnly);

 private:
  std::string strPath_;
  std::string strReason_;
  std::string strOptions_;
  bool bMounted_ = false;
};

}  // namespace kytest
