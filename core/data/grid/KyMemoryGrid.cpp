/*
 * Keeps grid cells in one byte block and reads or writes them as the numeric type the called
 * accessor names. The accessors go through At, which turns a cell into a byte offset and refuses
 * one outside the block; a read then answers the null value and a write does nothing. Block, byte
 * size, counts and cell kind must agree, so SetValuesByDoubleArray replaces them together.
 */
#include "core/data/grid/KyMemoryGrid.h"

#include <cstring>
#include <new>

// nBytes_ is worked out from pCells_ after the move, which relies on pCells_ being declared first.
// A null block or a count below 1 gives 0, so the fill loop does not run and At refuses every
// cell.
KyMemoryGrid::KyMemoryGrid(int columns, int rows, const KyFloatBox& box, std::unique_ptr<unsigned char[]> cells,
                           double nullValue, double resolution, bool fill)
    : KyGrid(columns, rows, box, nullValue, resolution, kKyGridCellFloat),
      pCells_(std::move(cells)),
      nBytes_(pCells_ && columns > 0 && rows > 0
                  ? static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * sizeof(float)
                  : 0) {
  if (!fill) return;
  const float null = static_cast<float>(nullValue);
  auto* p = reinterpret_cast<float*>(pCells_.get());
  for (std::size_t i = 0, n = nBytes_ / sizeof(float); i < n; ++i) p[i] = null;
}

unsigned char* KyMemoryGrid::At(int s, int c, std::size_t size) const {
  const std::int64_t n = CellNumber(s, c);
  if (n < 0) return nullptr;
  // With 4 x 3 floats nBytes_ is 48: cell 5 read as a double ends at 5 * 8 + 8 = 48 and passes,
  // cell 6 would end at 56 and is refused.
  const std::size_t offset = static_cast<std::size_t>(n) * size;
  // A reader of a wider kind than the block was made for must not run past it.
  if (offset + size > nBytes_) return nullptr;
  return pCells_.get() + offset;
}

template <class T>
double KyMemoryGrid::Read(int s, int c) const {
  const unsigned char* p = At(s, c, sizeof(T));
  if (!p) return dNullValue_;
  T v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<double>(v);
}

template <class T>
void KyMemoryGrid::Write(int s, int c, T value) {
  if (unsigned char* p = At(s, c, sizeof(T))) std::memcpy(p, &value, sizeof value);
}

double KyMemoryGrid::ReadInt8Cell(int s, int c) const { return Read<std::int8_t>(s, c); }
double KyMemoryGrid::ReadInt16Cell(int s, int c) const { return Read<std::int16_t>(s, c); }
double KyMemoryGrid::ReadInt32Cell(int s, int c) const { return Read<std::int32_t>(s, c); }
double KyMemoryGrid::ReadFloatCell(int s, int c) const { return Read<float>(s, c); }
double KyMemoryGrid::ReadDoubleCell(int s, int c) const { return Read<double>(s, c); }
// T is deduced from the converted value, so the converter's return type sets how many bytes are
// stored.
void KyMemoryGrid::WriteInt8Cell(int s, int c, double v) { Write(s, c, KyGridToInt8(v)); }
void KyMemoryGrid::WriteInt16Cell(int s, int c, double v) { Write(s, c, KyGridToInt16(v)); }
void KyMemoryGrid::WriteInt32Cell(int s, int c, double v) { Write(s, c, KyGridToInt32(v)); }
void KyMemoryGrid::WriteFloatCell(int s, int c, double v) { Write(s, c, static_cast<float>(v)); }
void KyMemoryGrid::WriteDoubleCell(int s, int c, double v) { Write(s, c, v); }

void KyMemoryGrid::UpdateMinMax() {
  // Restarting both limits keeps extremes of overwritten cells out of the new range.
  dMin_ = kNoMinimum;
  dMax_ = -kNoMinimum;
  for (int s = 0; s < nRows_; ++s)
    for (int c = 0; c < nColumns_; ++c) Account(ReadCell(s, c));
}

bool KyMemoryGrid::SetValuesByDoubleArray(const double* values, int rows, int columns) {
  if (!values || rows < 1 || columns < 1) return false;
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (count > SIZE_MAX / sizeof(double)) return false;
  // The new block is allocated and filled before any member changes, so a failed allocation leaves
  // the old grid whole.
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[count * sizeof(double)]);
  if (!block) return false;
  std::memcpy(block.get(), values, count * sizeof(double));
  pCells_ = std::move(block);
  nBytes_ = count * sizeof(double);
  nRows_ = rows;
  nColumns_ = columns;
  SetCellKind(kKyGridCellDouble);
  UpdateBoxCorner();
  return true;
}
