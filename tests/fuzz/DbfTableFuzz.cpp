// A dBASE table alone: opens it and reads every row and every value in each
// of the system's field kinds.
#include <cstdint>

#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/fuzz/support/KyFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      kyfuzz::WriteTempFile("table.dbf", std::string_view(reinterpret_cast<const char*>(data), size));
  KyDbfAttributeTable table(path, nullptr);
  if (!table.Open(nullptr)) return 0;
  std::size_t sum = 0;
  // A table holds at most one row per 1 byte of the file; stop at the first
  // row that does not read, as a layer's draw would.
  for (std::uint32_t fid = 0; fid <= size && table.LoadRow(fid); ++fid) {
    const KyAttributeRow* row = table.GetRowStore()->FindRow(fid);
    for (std::int32_t c = 0; row && c < row->GetValueCount(); ++c)
      sum += row->GetValueAsString(c).size() + static_cast<std::size_t>(row->GetValueAsInteger(c) & 1) +
             (row->GetValueAsFloat(c) > 0);
  }
  table.LoadRow(UINT32_MAX);
  volatile std::size_t sink = sum;
  (void)sink;
  return 0;
}
