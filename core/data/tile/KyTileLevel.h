// One level of a tile server's description, in document order.
#pragma once

#include <cstdint>

struct KyTileLevel {
  int nIndex_ = 0;             // position of its "Level" element (its tiles are asked for as index + 1)
  double dScale_ = 0;          // kept, not used
  double dTileWidth_ = 0;      // map units of one tile
  double dTileHeight_ = 0;
  double dUnitsPerPixel_ = 0;  // selects the level for a view
  double dMinX_ = 0;           // west edge of column 0
  double dMinY_ = 0;           // south edge of row 0
  std::int32_t nRows_ = 0;
  std::int32_t nColumns_ = 0;
};
