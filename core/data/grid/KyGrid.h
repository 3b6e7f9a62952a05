// The cell model of a grid layer: columns x rows square cells of one numeric
// kind, with a null value, the side of a cell (resolution) and an extent.
// Row numbers of GetValue, SetValue and GetRowIndex count from the south
// (row 0 touches ymin); cells are stored north row first, so row r is stored
// row rows - 1 - r and stored cell (s, c) is element s x columns + c.
//
// No lock: the rendering thread reads cells while the window thread may
// read and write them; a change shows at the next draw.
#pragma once

#include <cstdint>

#include "core/types/KyFloatBox.h"

// Cell kinds and the bytes of one cell.
enum KyGridCellKind : std::int32_t {
  kKyGridCellInt8 = 0,    // 1 byte, signed
  kKyGridCellInt16 = 1,   // 2 bytes, signed
  kKyGridCellInt32 = 2,   // 4 bytes, signed
  kKyGridCellFloat = 3,   // 4 bytes
  kKyGridCellDouble = 4,  // 8 bytes
};

class KyGrid {
 public:
  virtual ~KyGrid() = default;
  KyGrid(const KyGrid&) = delete;
  KyGrid& operator=(const KyGrid&) = delete;

  // Each reader reads the stored cell (stored row s, column c) in its own
  // kind and widens it to double; a cell that cannot be read (outside the
  // cells held, a failed file read) gives the null value.
  virtual double ReadInt8Cell(int s, int c) const = 0;
  virtual double ReadInt16Cell(int s, int c) const = 0;
  virtual double ReadInt32Cell(int s, int c) const = 0;
  virtual double ReadFloatCell(int s, int c) const = 0;
  virtual double ReadDoubleCell(int s, int c) const = 0;
  // Each writer converts the value to its kind (integers truncated toward
  // zero and saturated at the kind's range, floats narrowed) and stores it;
  // a cell outside the cells held is not written.
  virtual void WriteInt8Cell(int s, int c, double value) = 0;
  virtual void WriteInt16Cell(int s, int c, double value) = 0;
  virtual void WriteInt32Cell(int s, int c, double value) = 0;
  virtual void WriteFloatCell(int s, int c, double value) = 0;
  virtual void WriteDoubleCell(int s, int c, double value) = 0;
  // Recomputes the minimum and maximum over the non-null cells; with no such
  // cell they stay the largest double and its negation.
  virtual void UpdateMinMax() = 0;
  // Replaces the cells by rows x columns doubles (north row first); the
  // grid becomes kind 4. The minimum and maximum are not recomputed.
  virtual bool SetValuesByDoubleArray(const double* values, int rows, int columns) = 0;

  // The cell of row (from the south) and column through the current reader;
  // a row or column outside the grid gives the null value.
  double GetValue(int row, int column) const {
    if (!Contains(row, column)) return dNullValue_;
    return ReadCell(nRows_ - 1 - row, column);
  }
  // Through the current writer; a row or column outside the grid changes nothing.
  void SetValue(int row, int column, double value) {
    if (Contains(row, column)) WriteCell(nRows_ - 1 - row, column, value);
  }
  // (y - ymin) / resolution truncated toward zero (no range check; 0 while
  // the resolution is not positive, clamped to the 32-bit range).
  int GetRowIndex(double y) const { return CellIndex(y - box_.ymin); }
  int GetColumnIndex(double x) const { return CellIndex(x - box_.xmin); }

  int GetColumnCount() const { return nColumns_; }
  int GetRowCount() const { return nRows_; }
  int GetCellSize() const { return nCellSize_; }
  std::int32_t GetCellKind() const { return nCellKind_; }
  double GetNullValue() const { return dNullValue_; }
  double GetResolution() const { return dResolution_; }
  double GetMinValue() const { return dMin_; }
  double GetMaxValue() const { return dMax_; }
  const KyFloatBox& GetBox() const { return box_; }

  // The largest double, where the minimum starts.
  static constexpr double kNoMinimum = 1.7976931348623157e308;

 protected:
  // The box from the lower-left corner of box and the counts: xmax = xmin +
  // columns x resolution, ymax = ymin + rows x resolution.
  KyGrid(int columns, int rows, const KyFloatBox& box, double nullValue, double resolution, std::int32_t kind);

  // Sets the kind and its cell size (which chooses the reader and writer).
  void SetCellKind(std::int32_t kind);
  // The reader and writer of the current kind. (A switch, not pointers to
  // the virtual members: GCC's vptr check misreads calls through those.)
  double ReadCell(int s, int c) const {
    switch (nCellKind_) {
      case kKyGridCellInt8: return ReadInt8Cell(s, c);
      case kKyGridCellInt16: return ReadInt16Cell(s, c);
      case kKyGridCellInt32: return ReadInt32Cell(s, c);
      case kKyGridCellDouble: return ReadDoubleCell(s, c);
      default: return ReadFloatCell(s, c);
    }
  }
  void WriteCell(int s, int c, double value) {
    switch (nCellKind_) {
      case kKyGridCellInt8: return WriteInt8Cell(s, c, value);
      case kKyGridCellInt16: return WriteInt16Cell(s, c, value);
      case kKyGridCellInt32: return WriteInt32Cell(s, c, value);
      case kKyGridCellDouble: return WriteDoubleCell(s, c, value);
      default: return WriteFloatCell(s, c, value);
    }
  }
  // xmax and ymax from xmin, ymin, the counts and the resolution.
  void UpdateBoxCorner();
  bool Contains(int row, int column) const { return row >= 0 && row < nRows_ && column >= 0 && column < nColumns_; }
  // Element number of stored cell (s, c), or -1 outside the grid.
  std::int64_t CellNumber(int s, int c) const {
    if (s < 0 || s >= nRows_ || c < 0 || c >= nColumns_) return -1;
    return static_cast<std::int64_t>(s) * nColumns_ + c;
  }
  // Is v, read in the current kind, the null value compared in that kind?
  bool IsNullInKind(double v) const;
  // Lowers dMin_ and raises dMax_ by v unless v is null in the current kind.
  void Account(double v) {
    if (IsNullInKind(v)) return;
    if (v < dMin_) dMin_ = v;
    if (v > dMax_) dMax_ = v;
  }

  std::int32_t nCellSize_ = 4;  // bytes per cell of the current kind
  std::int32_t nColumns_;
  std::int32_t nRows_;
  double dNullValue_;
  double dResolution_;  // side of a cell, map units
  std::int32_t nCellKind_ = kKyGridCellFloat;
  KyFloatBox box_;  // xmin, ymin the lower-left corner
  double dMin_;  // starts as the null value; see UpdateMinMax
  double dMax_;

 private:
  int CellIndex(double offset) const;
};

// Conversions of a double to a stored cell: integers truncated toward zero
// and saturated at the kind's limits (NaN gives 0), floats narrowed.
std::int8_t KyGridToInt8(double v);
std::int16_t KyGridToInt16(double v);
std::int32_t KyGridToInt32(double v);
