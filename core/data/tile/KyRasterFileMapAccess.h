// The system's raster pyramid file ".kyr": level 0 at full resolution, each
// further level at half the one before, every level cut into tiles stored as
// encoded images (JPEG or PNG). Connect reads the header and the tile offset
// table; each Query picks the level whose tiles come nearest their own pixel
// size on screen and reads and decodes the tiles covering the box. Nothing is
// kept between queries.
//
// Layout (little-endian): 26-byte signature (kKyRasterFileSignature with its
// NUL), origin x and y (west and south edges, doubles), tile rows and columns
// of level 0 (int32), map units per pixel in x and y at level 0 (doubles),
// level count N, tile width and height in pixels (int32), N pairs of int32
// (pixel width of the level's east tile column, height of its south tile
// row), then T + 1 uint32 offsets of the tiles (T the tiles of all levels;
// tile t occupies offset t to offset t+1), then the tile bytes. Tiles are
// numbered level by level, within a level row by row from the north, west
// to east.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/KyMapAccess.h"

// The 25 characters before the signature's NUL.
inline constexpr char kKyRasterFileSignature[] = "KyR1;Brellin-Ky raster 01";
static_assert(sizeof(kKyRasterFileSignature) == 26);

class KyRasterFileMapAccess : public KyMapAccess {
 public:
  // connection: the ".kyr" path. Kind 6 (tiled raster).
  KyRasterFileMapAccess(const std::string& connection, HWND owner);

  // False for another extension, a missing or unreadable file, a wrong
  // signature, or a header that does not describe the file (counts or sizes
  // that are not positive or too large, last column or row sizes beyond the
  // tile size, an offset table larger than the file, or offsets that go
  // backwards or beyond the file's end). cancel is not looked at.
  bool Connect(const bool* cancel) override;
  // Replaces the set's tiles with those covering box at the level fitting
  // view; the tile count, 0 when cancelled. withAttributes is not used.
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override;

  // The number of tile (level, row, column), -1 outside the level's grid.
  int GetTileIndex(int level, int row, int column) const;
  // The level a query through view would read.
  int ChooseLevel(const KyViewTransform& view) const;
  int GetLevelCount() const { return nLevels_; }

 private:
  // Rows and columns of level L.
  void LevelGrid(int level, std::int64_t* rows, std::int64_t* columns) const;

  double dOriginX_ = 0;  // west edge
  double dOriginY_ = 0;  // south edge
  std::int32_t nRows0_ = 0;
  std::int32_t nColumns0_ = 0;
  double dPixelX_ = 0;  // map units per pixel at level 0
  double dPixelY_ = 0;
  std::int32_t nLevels_ = 0;
  std::int32_t nTileWidth_ = 0;
  std::int32_t nTileHeight_ = 0;
  std::vector<std::int32_t> vecLastWidth_;   // per level: pixels of the east tile column
  std::vector<std::int32_t> vecLastHeight_;  // per level: pixels of the south tile row
  std::vector<std::uint32_t> vecOffsets_;    // T + 1 offsets
  KyFloatBox box_{};
};
