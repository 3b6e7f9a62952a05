// An image resource loaded from a file of arbitrary bytes: either an image
// or a refusal, never a crash. The bytes go to a temporary file of their own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/resource/KyImageResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kyimgresXXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  {
    KyImageResource resource("fuzz");
    if (resource.Load(path) && (!resource.GetObject() || resource.GetConnectionString() != path)) std::abort();
  }
  ::unlink(path.c_str());
  return 0;
}
