/*
 * Serves map tiles from a raster pyramid file. Connect validates the header and offset table and
 * creates the object set only at the end, so a non-null set marks a usable connection. Query then
 * chooses a level, turns the box into row and column ranges, and uses the offset table to read
 * each tile's bytes for a KyTileImage to decode. The level grids are not stored but derived by
 * repeated halving from level 0, and the tile numbering depends on the same rounding.
 */
#include "core/data/tile/KyRasterFileMapAccess.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "core/data/tile/KyTileImage.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "core/view/KyViewTransform.h"

namespace {

// Levels beyond this would halve a 2^31-tile grid to one tile long before.
constexpr std::int32_t kMaxLevels = 32;
constexpr std::int32_t kMaxTileSide = 1 << 16;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Leaves out untouched when the file ends early.
template <class T>
bool ReadValue(std::FILE* f, T* out) {
  unsigned char bytes[sizeof(T)];
  if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
  // The file is little-endian, as this machine is.
  std::memcpy(out, bytes, sizeof bytes);
  return true;
}

// An index range clamped to 0..count-1 before conversion, so that a box far
// outside the grid neither loops over millions of empty indexes nor turns a
// huge double into an int.
int ClampIndex(double v, std::int64_t count) {
  if (!(v > 0)) return 0;  // NaN too
  // With ten columns, 12.7 gives 9, 3.7 gives 3 and -2 gives 0.
  if (v >= static_cast<double>(count - 1)) return static_cast<int>(count - 1);
  return static_cast<int>(v);
}

}  // namespace

KyRasterFileMapAccess::KyRasterFileMapAccess(const std::string& connection, HWND owner)
    : KyMapAccess(kKyAccessTiledRaster, connection, owner) {}

// Halving rounds up so that an odd last row or column keeps a tile: 5 columns become 3, then 2,
// then 1. The 64-bit type keeps the + 1 from overflowing at the largest 32-bit count.
void KyRasterFileMapAccess::LevelGrid(int level, std::int64_t* rows, std::int64_t* columns) const {
  std::int64_t r = nRows0_, c = nColumns0_;
  for (int l = 0; l < level; ++l) {
    r = (r + 1) / 2;
    c = (c + 1) / 2;
  }
  *rows = r;
  *columns = c;
}

bool KyRasterFileMapAccess::Connect(const bool* /*cancel*/) {
  std::string ext = GetFileExtension(strConnection_);
  ToLowerCase(ext);
  if (ext != ".kyr" || !FileExists(strConnection_) || pObjectSet_) return false;
  File f(std::fopen(strConnection_.c_str(), "rb"));
  struct stat st;
  // Taking the size from the open file ties it to the very file whose header is read.
  if (!f || ::fstat(::fileno(f.get()), &st) != 0) return false;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  char signature[26];
  if (std::fread(signature, 1, sizeof signature, f.get()) != sizeof signature ||
      std::memcmp(signature, kKyRasterFileSignature, sizeof signature) != 0)
    return false;
  // The order of these reads is the file's layout, as no field is sought by position.
  if (!ReadValue(f.get(), &dOriginX_) || !ReadValue(f.get(), &dOriginY_) || !ReadValue(f.get(), &nRows0_) ||
      !ReadValue(f.get(), &nColumns0_) || !ReadValue(f.get(), &dPixelX_) || !ReadValue(f.get(), &dPixelY_) ||
      !ReadValue(f.get(), &nLevels_) || !ReadValue(f.get(), &nTileWidth_) || !ReadValue(f.get(), &nTileHeight_))
    return false;
  // Writing !(x > 0) instead of x <= 0 also refuses NaN.
  if (nRows0_ <= 0 || nColumns0_ <= 0 || nLevels_ <= 0 || nLevels_ > kMaxLevels || nTileWidth_ <= 0 ||
      nTileHeight_ <= 0 || nTileWidth_ > kMaxTileSide || nTileHeight_ > kMaxTileSide || !std::isfinite(dOriginX_) ||
      !std::isfinite(dOriginY_) || !(dPixelX_ > 0) || !(dPixelY_ > 0) || !std::isfinite(dPixelX_) ||
      !std::isfinite(dPixelY_))
    return false;
  vecLastWidth_.resize(static_cast<std::size_t>(nLevels_));
  vecLastHeight_.resize(static_cast<std::size_t>(nLevels_));
  std::uint64_t tiles = 0;
  for (int l = 0; l < nLevels_; ++l) {
    if (!ReadValue(f.get(), &vecLastWidth_[l]) || !ReadValue(f.get(), &vecLastHeight_[l])) return false;
    if (vecLastWidth_[l] <= 0 || vecLastWidth_[l] > nTileWidth_ || vecLastHeight_[l] <= 0 ||
        vecLastHeight_[l] > nTileHeight_)
      return false;
    std::int64_t rows, columns;
    LevelGrid(l, &rows, &columns);
    // The sum cannot wrap: level 0 has fewer than 2^62 tiles, and the levels above it add about a
    // third at most.
    tiles += static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
  }
  // The table must fit in the file before it is read or allocated.
  const std::uint64_t tableStart = 78 + 8ull * static_cast<std::uint64_t>(nLevels_);
  // The fixed header takes 26 + 16 + 8 + 16 + 12 = 78 bytes. One level with 4 tiles thus needs at
  // least 86 + 20 = 106 bytes. The limit on the tile count also lets a tile number fit an int.
  if (tiles >= std::numeric_limits<std::int32_t>::max() || tableStart + 4 * (tiles + 1) > fileSize) return false;
  vecOffsets_.resize(static_cast<std::size_t>(tiles + 1));
  if (std::fread(vecOffsets_.data(), 4, vecOffsets_.size(), f.get()) != vecOffsets_.size()) return false;
  // Offsets that never decrease keep the unsigned length subtraction in Query from wrapping; with
  // the check of the last one, every tile lies within the file.
  for (std::size_t t = 0; t + 1 < vecOffsets_.size(); ++t)
    if (vecOffsets_[t + 1] < vecOffsets_[t]) return false;
  if (vecOffsets_.back() > fileSize) return false;

  box_.xmin = static_cast<float>(dOriginX_);
  box_.ymin = static_cast<float>(dOriginY_);
  // Only the last column may be narrower: 3 columns of 256 pixels, the last 100 wide, at 2 units
  // per pixel span (512 + 100) * 2 = 1224 units. Subtracting 1.0 makes the product a double, which
  // avoids integer overflow.
  box_.xmax = static_cast<float>(((nColumns0_ - 1.0) * nTileWidth_ + vecLastWidth_[0]) * dPixelX_ + dOriginX_);
  box_.ymax = static_cast<float>(((nRows0_ - 1.0) * nTileHeight_ + vecLastHeight_[0]) * dPixelY_ + dOriginY_);
  pObjectSet_ = new KyObjectSet(kKyContentRaster, box_);
  return true;
}

// Skips the tiles of all finer levels, then counts within the grid. With 4 rows and 5 columns at
// level 0, level 1 has 2 by 3, so its row 1, column 2 is tile 20 + 1 * 3 + 2 = 25.
int KyRasterFileMapAccess::GetTileIndex(int level, int row, int column) const {
  if (level < 0 || level >= nLevels_) return -1;
  std::int64_t base = 0, rows = nRows0_, columns = nColumns0_;
  for (int l = 0; l < level; ++l) {
    base += rows * columns;
    rows = (rows + 1) / 2;
    columns = (columns + 1) / 2;
  }
  if (row < 0 || row >= rows || column < 0 || column >= columns) return -1;
  return static_cast<int>(base + row * columns + column);
}

int KyRasterFileMapAccess::ChooseLevel(const KyViewTransform& view) const {
  // The difference of two positions cancels the view's offset and leaves a width in map units.
  const double wanted = view.ScreenToWorldX(nTileWidth_) - view.ScreenToWorldX(1);  // (TW - 1) screen pixels
  double best = std::numeric_limits<double>::max();
  int chosen = 0;
  double chosenWidth = 0;
  for (int l = 0; l < nLevels_; ++l) {
    const double width = nTileWidth_ * dPixelX_ * std::ldexp(1.0, l);
    const double d = std::fabs(wanted - width);
    // With 256-pixel tiles at 1 unit per pixel, the widths are 256, 512, 1024 and so on. A wanted
    // width of 700 picks 512, level 1; 900 is nearest 1024, which is too wide, so the step below
    // goes back to level 1. A tie keeps the finer level.
    if (d < best) {
      best = d;
      chosen = l;
      chosenWidth = width;
    }
  }
  // Shrink a finer level rather than enlarge a coarser one.
  if (chosenWidth > wanted && chosen > 0) --chosen;
  return chosen;
}

int KyRasterFileMapAccess::Query(const KyFloatBox* box, const KyViewTransform* view, bool, const bool* cancel) {
  if (!pObjectSet_) return 0;
  // The old tiles go first, so a query without a box or view still empties the set.
  pObjectSet_->Clear();
  if (!box || !view) return 0;
  File f(std::fopen(strConnection_.c_str(), "rb"));
  if (!f) return static_cast<int>(pObjectSet_->GetCount());

  const int level = ChooseLevel(*view);
  std::int64_t rows, columns;
  LevelGrid(level, &rows, &columns);
  const double scale = std::ldexp(1.0, level);
  const double px = dPixelX_ * scale, py = dPixelY_ * scale;
  const double tw = nTileWidth_ * px, th = nTileHeight_ * py;
  const double lastW = vecLastWidth_[level] * px, lastH = vecLastHeight_[level] * py;
  const double xmin = box_.xmin, ymax = box_.ymax;
  // The negated form also turns away a box holding NaN.
  if (!(box->xmax >= box_.xmin && box_.xmax >= box->xmin && box->ymax >= box_.ymin && box_.ymax >= box->ymin))
    return static_cast<int>(pObjectSet_->GetCount());

  // The range may take in one column too many but not one too few. With tiles 100 wide, a box from
  // 150 to 260 east of the edge gives columns 1 to 3, though it touches only 1 and 2.
  const double c0d = std::floor((box->xmin - xmin) / tw);
  const double c1d = c0d + std::ceil((static_cast<double>(box->xmax) - box->xmin) / tw);
  // The short south row shifts the quotient by less than one row, and the - 1 and + 1 below make
  // up for it. With th 100 and lastH 40, a box from 130 to 180 below the north edge lies in row 1
  // and yields rows 0 to 2.
  const double top = ymax - lastH + th;
  const double r0d = std::floor((top - box->ymax) / th) - 1;
  const double r1d = r0d + std::ceil((static_cast<double>(box->ymax) - box->ymin) / th) + 1;
  // This must come before the clamping, which would pull a range outside the grid onto its edge
  // tiles.
  if (c1d < 0 || c0d > columns - 1 || r1d < 0 || r0d > rows - 1) return static_cast<int>(pObjectSet_->GetCount());
  const int c0 = ClampIndex(c0d, columns), c1 = ClampIndex(c1d, columns);
  const int r0 = ClampIndex(r0d, rows), r1 = ClampIndex(r1d, rows);

  std::uint32_t id = 0;
  std::vector<unsigned char> bytes;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      if (KyIsAborted(cancel)) return 0;
      const int t = GetTileIndex(level, r, c);
      if (t < 0) continue;
      // The table holds one offset more than there are tiles, so t + 1 is valid for the last tile
      // too.
      const std::uint32_t start = vecOffsets_[static_cast<std::size_t>(t)];
      const std::uint32_t length = vecOffsets_[static_cast<std::size_t>(t) + 1] - start;
      bytes.resize(length);
      if (::fseeko(f.get(), start, SEEK_SET) != 0 || std::fread(bytes.data(), 1, length, f.get()) != length)
        bytes.clear();  // a file cut short since Connect: the tile stays without an image
      KyFloatBox tile;
      // Tiles are laid out from the west and north edges, so only the last column and last row
      // take the shorter size.
      tile.xmin = static_cast<float>(xmin + c * tw);
      tile.xmax = static_cast<float>(xmin + c * tw + (c == columns - 1 ? lastW : tw));
      tile.ymax = static_cast<float>(ymax - r * th);
      tile.ymin = static_cast<float>(ymax - r * th - (r == rows - 1 ? lastH : th));
      // Ids restart at 0 with each query, so the same id can mean another tile next time.
      pObjectSet_->Add(std::make_unique<KyTileImage>(id, tile, bytes.data(), bytes.size(), -1, -1, -1), false);
      ++id;
    }
  return static_cast<int>(pObjectSet_->GetCount());
}
