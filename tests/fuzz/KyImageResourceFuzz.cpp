// An image resource loaded from a file of arbitrary bytes: either an image
// kept with its path or a refusal leaving nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/resource/KyImageResource.h"
#include "tests/fuzz/support/KyFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path =
      kyfuzz::WriteTempFile("resource.png", std::string_view(reinterpret_cast<const char*>(data), size));
  KyImageResource resource("fuzz");
  const bool loaded = resource.Load(path);
  if (loaded != (resource.GetObject() != nullptr)) std::abort();
  if (resource.GetConnectionString() != (loaded ? path : std::string())) std::abort();
  return 0;
}
