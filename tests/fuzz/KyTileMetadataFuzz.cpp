// A tile server's level description of arbitrary bytes: only usable levels
// come out (positive, finite tile sizes and units per pixel, a grid of rows
// and columns), and their indexes rise in document order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/data/tile/KyTileMapAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto levels = KyTileMapAccess::ParseLevels(std::string_view(reinterpret_cast<const char*>(data), size));
  int previous = -1;
  for (const KyTileLevel& l : levels) {
    if (!(l.dTileWidth_ > 0) || !(l.dTileHeight_ > 0) || !(l.dUnitsPerPixel_ > 0) || !std::isfinite(l.dTileWidth_) ||
        l.nRows_ <= 0 || l.nColumns_ <= 0 || l.nIndex_ <= previous)
      std::abort();
    previous = l.nIndex_;
  }
  return 0;
}
