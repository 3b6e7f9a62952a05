// A grid over a ".flt"-style cell file: rows x columns little-endian cells,
// north row first, no header. Cells are never loaded: every read or write is
// one positioned read or write of one cell at (stored row x columns + column)
// x cell size, so grids larger than memory can be shown and edited.
#pragma once

#include "core/data/grid/KyFileGrid.h"

class KyGridFileStore : public KyFileGrid {
 public:
  // Kind 3; opens path for reading and writing (see IsOpen).
  KyGridFileStore(int columns, int rows, const KyFloatBox& box, const std::string& path, double nullValue,
                  double resolution);

  // A cell that cannot be read (past the end of the file, a failed read, no
  // file) gives the null value; a failed write is not reported.
  double ReadInt8Cell(int s, int c) const override;
  double ReadInt16Cell(int s, int c) const override;
  double ReadInt32Cell(int s, int c) const override;
  double ReadFloatCell(int s, int c) const override;
  double ReadDoubleCell(int s, int c) const override;
  void WriteInt8Cell(int s, int c, double value) override;
  void WriteInt16Cell(int s, int c, double value) override;
  void WriteInt32Cell(int s, int c, double value) override;
  void WriteFloatCell(int s, int c, double value) override;
  void WriteDoubleCell(int s, int c, double value) override;
  // One pass over the file from its start, 10,000 cells per read; stops at
  // the end of the file or the last cell.
  void UpdateMinMax() override;
  // A file grid keeps its file: false, nothing changed.
  bool SetValuesByDoubleArray(const double* values, int rows, int columns) override;

 private:
  template <class T>
  double Read(int s, int c) const;
  template <class T>
  void Write(int s, int c, T value);
  template <class T>
  void ScanMinMax();
};
