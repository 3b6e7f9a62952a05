// The registry store's file: parses the text; what parses must write back to
// the same text and parse again to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry/KyRegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KyRegistryKey root;
  std::string error;
  if (!KyRegistryStore::Parse(text, root, error)) return 0;
  const std::string written = KyRegistryStore::Serialize(root);
  KyRegistryKey again;
  if (!KyRegistryStore::Parse(written, again, error) || KyRegistryStore::Serialize(again) != written) std::abort();
  return 0;
}
