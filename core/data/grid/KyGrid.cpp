/*
 * Holds the storage-independent part of the grid model: narrowing doubles to integer cells,
 * pairing a kind with its cell size, deriving the extent and comparing with the null value. The
 * constructor sets kind and extent, and later cell access follows nCellKind_.
 */
#include "core/data/grid/KyGrid.h"

#include <cmath>
#include <limits>

namespace {

template <class Int>
Int Saturate(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  // Limits are tested before the cast, since converting an out-of-range double to an integer is
  // undefined. For int8, 300.7 gives 127 and -1.9 gives -1.
  if (t <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (t >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(t);
}

}  // namespace

std::int8_t KyGridToInt8(double v) { return Saturate<std::int8_t>(v); }
std::int16_t KyGridToInt16(double v) { return Saturate<std::int16_t>(v); }
std::int32_t KyGridToInt32(double v) { return Saturate<std::int32_t>(v); }

KyGrid::KyGrid(int columns, int rows, const KyFloatBox& box, double nullValue, double resolution, std::int32_t kind)
    : nColumns_(columns),
      nRows_(rows),
      dNullValue_(nullValue),
      dResolution_(resolution),
      box_(box),
      dMin_(nullValue),
      dMax_(nullValue) {
  SetCellKind(kind);
  UpdateBoxCorner();
}

void KyGrid::SetCellKind(std::int32_t kind) {
  switch (kind) {
    case kKyGridCellInt8:
      nCellSize_ = 1;
      break;
    case kKyGridCellInt16:
      nCellSize_ = 2;
      break;
    case kKyGridCellInt32:
      nCellSize_ = 4;
      break;
    case kKyGridCellDouble:
      nCellSize_ = 8;
      break;
    default:
      // An unknown kind becomes float, so kind and cell size stay a matching pair.
      kind = kKyGridCellFloat;
      nCellSize_ = 4;
      break;
  }
  nCellKind_ = kind;
}

void KyGrid::UpdateBoxCorner() {
  // 100 columns of 10 units from xmin 500 give xmax 1500; the upper corner passed in with the box
  // is overwritten.
  box_.xmax = static_cast<float>(static_cast<double>(nColumns_) * dResolution_ + box_.xmin);
  box_.ymax = static_cast<float>(static_cast<double>(nRows_) * dResolution_ + box_.ymin);
}

bool KyGrid::IsNullInKind(double v) const {
  switch (nCellKind_) {
    case kKyGridCellInt8:
    case kKyGridCellInt16:
    case kKyGridCellInt32:
      // Integer cells hold whole numbers: compare with the truncated null value.
      return v == std::trunc(dNullValue_);
    case kKyGridCellFloat:
      // A null value such as -9999.1 has no exact float, so a stored cell widened to double would
      // not equal it; narrowing both sides makes them match.
      return static_cast<float>(v) == static_cast<float>(dNullValue_);
    default:
      return v == dNullValue_;
  }
}

int KyGrid::CellIndex(double offset) const {
  if (!(dResolution_ > 0)) return 0;  // a header that rounded the side to 0 must not divide by it
  // An offset of 25 at resolution 10 gives 2; -5 gives 0 as well, because truncation goes toward
  // zero.
  const double t = std::trunc(offset / dResolution_);
  if (std::isnan(t)) return 0;
  if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}
