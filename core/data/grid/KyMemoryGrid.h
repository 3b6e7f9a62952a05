// A grid whose cells live in one owned heap block.
#pragma once

#include <cstddef>
#include <memory>

#include "core/data/grid/KyGrid.h"

class KyMemoryGrid : public KyGrid {
 public:
  // Kind 3 over cells, a block of columns x rows floats (north row first),
  // which the grid takes. fill: every cell becomes the null value.
  KyMemoryGrid(int columns, int rows, const KyFloatBox& box, std::unique_ptr<unsigned char[]> cells, double nullValue,
               double resolution, bool fill);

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
  void UpdateMinMax() override;
  // False (nothing changed) for counts below 1, a null array or a block that
  // cannot be allocated.
  bool SetValuesByDoubleArray(const double* values, int rows, int columns) override;

  // The cells, north row first, in the current kind.
  const unsigned char* GetCells() const { return pCells_.get(); }

 private:
  // Where cell (s, c) of size bytes lies in the block, null when it does
  // not lie wholly inside it.
  unsigned char* At(int s, int c, std::size_t size) const;
  template <class T>
  double Read(int s, int c) const;
  template <class T>
  void Write(int s, int c, T value);

  std::unique_ptr<unsigned char[]> pCells_;
  std::size_t nBytes_;  // size of the block
};
