// The ".hdr" header reader on arbitrary bytes: it must answer true or false
// and, when true, hand back a geometry a grid can be built on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/data/grid/KyGridHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KyGridHeader header;
  if (header.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) {
    if (!KyIsUsableGridGeometry(header.nColumns, header.nRows, header.dMinX, header.dMinY, header.dResolution,
                                header.dNullValue))
      std::abort();
    // What is written reads back with the same counts (a cell side below
    // the four written decimals reads back as zero and is refused).
    KyGridHeader back;
    if (header.dResolution >= 0.001 && (!back.Parse(header.Format()) || back.nColumns != header.nColumns ||
                                        back.nRows != header.nRows))
      std::abort();
  }
  return 0;
}
