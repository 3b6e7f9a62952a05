// Connection strings as a host passes them: the kind, the reference name and
// the key values every source reads.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "engine/access/KyConnectionFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string connection(reinterpret_cast<const char*>(data), size);
  const KyConnectionKind kind = GetConnectionKind(connection);
  if (kind < kKyConnectionNone) std::abort();
  const std::string referenced = GetReferencedLayerName(connection);
  if (IsReferenceConnection(connection) != (connection.rfind("ref://", 0) == 0)) std::abort();
  static const char* const kKeys[] = {"FileName", "Url", "Layer", "Width", "Height", "CellSize", "", "="};
  std::string value;
  for (const char* key : kKeys) GetConnectionValue(connection, key, value);
  GetFileExtension(connection);
  GetPathWithoutExtension(connection);
  return 0;
}
