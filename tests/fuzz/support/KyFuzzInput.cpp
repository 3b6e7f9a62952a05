/*
 * Packs several byte strings into one input, splits such an input again, and puts bytes into files
 * for readers that need a path. JoinParts and SplitParts share one layout: each part but the last
 * follows a four-byte little-endian length, and the last runs to the end. Files go into one
 * temporary folder per process, so writing a name again replaces the earlier file.
 */
#include "tests/fuzz/support/KyFuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kyfuzz {

// Accepts any bytes: a length beyond the end is cut to what is left. With count 3, the bytes 2 0 0
// 0 a b 5 0 0 0 c give "ab", "c" and an empty part. The views point into data and hold only as
// long as it does.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string_view> parts;
  const char* at = reinterpret_cast<const char*>(data);
  std::size_t left = size;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::uint32_t length = 0;
    if (left >= 4) {
      length = static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(at[3])) << 24;
      at += 4;
      left -= 4;
    } else {
      // Too few bytes for a length: they are dropped, and this and all later parts are empty.
      at += left;
      left = 0;
    }
    const std::size_t n = length < left ? length : left;
    parts.emplace_back(at, n);
    at += n;
    left -= n;
  }
  parts.emplace_back(at, left);
  return parts;
}

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size()) {
      const auto n = static_cast<std::uint32_t>(parts[i].size());
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
    }
    out += parts[i];
  }
  return out;
}

namespace {

struct Folder {
  std::string path;
  Folder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kyfuzzXXXXXX").string();
    if (!::mkdtemp(templ.data())) {
      std::perror("kyfuzz: mkdtemp");
      std::abort();
    }
    path = templ;
  }
  ~Folder() {
    // The error_code overload reports failure without throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& TempFolder() {
  // Made on the first call and removed at normal exit; an abort leaves the files behind.
  static Folder folder;
  return folder.path;
}

std::string WriteTempFile(const std::string& name, std::string_view bytes) {
  const std::string path = TempFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // fclose is checked too, since buffered bytes may fail to reach the disk only then.
  if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ||
      std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace kyfuzz
