// A temporary folder for one registry test, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class KyRegistryTestFolder {
 public:
  KyRegistryTestFolder() {
    // mkdtemp writes the final name over the six X's, so this must be a writable array.
    char pattern[] = "/tmp/kyreg-XXXXXX";
    if (::mkdtemp(pattern)) strPath_ = pattern;
  }
  ~KyRegistryTestFolder() {
    std::error_code ec;
    // An empty path means no folder was made. The error code overload keeps the destructor from
    // throwing.
    if (!strPath_.empty()) std::filesystem::remove_all(strPath_, ec);
  }
  KyRegistryTestFolder(const KyRegistryTestFolder&) = delete;
  KyRegistryTestFolder& operator=(const KyRegistryTestFolder&) = delete;
  const std::string& Path() const { return strPath_; }

 private:
  std::string strPath_;
};
