// Grid layers for the drawer tests: a layer over the real "grid://" source
// (a memory grid made from the keys), and a layer over any KyGrid the test
// makes, filed as the source files it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/grid/KyFltGridMapAccess.h"
#include "core/data/grid/KyGridItem.h"
#include "core/data/grid/KyMemoryGrid.h"
#include "engine/layers/KyGridMapLayer.h"

namespace kytest {

constexpr double kGridNull = -9999;

// A columns x rows memory grid from minx, miny with cells of size map
// units; values lists the rows from the south, west to east (fewer values
// leave null cells). The minimum and maximum are scanned.
inline std::unique_ptr<KyGridMapLayer> MemoryGridLayer(int columns, int rows, double minx, double miny, double size,
                                                       const std::vector<double>& values = {}) {
  const std::string keys = "grid://MinX=" + std::to_string(minx) + ";MinY=" + std::to_string(miny) +
                           ";Resolution=" + std::to_string(size) + ";ColumnsCount=" + std::to_string(columns) +
                           ";RowsCount=" + std::to_string(rows) + ";NullValue=-9999;OnMemory=1";
  auto* access = new KyFltGridMapAccess(keys, nullptr);
  EXPECT_TRUE(access->Connect(nullptr)) << keys;
  auto layer = std::make_unique<KyGridMapLayer>("grid", access);
  KyGrid* grid = layer->GetGrid();
  for (size_t i = 0; i < values.size(); ++i)
    grid->SetValue(static_cast<int>(i) / columns, static_cast<int>(i) % columns, values[i]);
  grid->UpdateMinMax();
  return layer;
}

// A grid source holding the grid it is given, as the "grid://" source holds its own.
class FixedGridAccess : public KyGridMapAccess {
 public:
  explicit FixedGridAccess(std::unique_ptr<KyGrid> grid) : KyGridMapAccess("grid://", nullptr) {
    pObjectSet_ = new KyObjectSet(kKyContentGrid);
    if (grid) {
      const double null = grid->GetNullValue();
      pObjectSet_->Add(std::make_unique<KyGridItem>(std::move(grid), null), true);
    }
  }
  bool Connect(const bool*) override { return true; }
};

// A memory grid of kind 3 that counts the cells read through it.
class CountingGrid : public KyMemoryGrid {
 public:
  CountingGrid(int columns, int rows, double size, double fill)
      : KyMemoryGrid(columns, rows, KyFloatBox{0, 0, 0, 0},
                     std::unique_ptr<unsigned char[]>(new unsigned char[static_cast<size_t>(columns) * rows * 4]),
                     kGridNull, size, true) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) SetValue(r, c, fill + c);
    UpdateMinMax();
  }
  double ReadFloatCell(int s, int c) const override {
    ++nReads;
    return KyMemoryGrid::ReadFloatCell(s, c);
  }
  mutable long nReads = 0;
};

}  // namespace kytest
