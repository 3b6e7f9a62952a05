// The cell model: every cell kind written and read back in memory and in a
// cell file (checked against the file's bytes), row numbering from the south,
// minimum and maximum, and the guards around cells a grid does not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/data/grid/KyGridFileStore.h"
#include "core/data/grid/KyMemoryGrid.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using kytest::TempDir;

namespace {

constexpr double kNull = -9999;

KyFloatBox Corner(float x, float y) { return KyFloatBox{x, y, 0, 0}; }

std::unique_ptr<KyMemoryGrid> MemoryGrid(int columns, int rows, bool fill = true) {
  std::unique_ptr<unsigned char[]> cells(new unsigned char[static_cast<size_t>(columns) * rows * 4]);
  return std::make_unique<KyMemoryGrid>(columns, rows, Corner(0, 0), std::move(cells), kNull, 10, fill);
}

void WriteZeros(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<char> zeros(bytes, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct KindCase {
  const char* name;
  int size;                                   // bytes of one cell
  double (KyGrid::*read)(int, int) const;
  void (KyGrid::*write)(int, int, double);
  double given;
  double stored;  // what reads back
};

const KindCase kKinds[] = {
    {"int8", 1, &KyGrid::ReadInt8Cell, &KyGrid::WriteInt8Cell, -5.9, -5},  // toward zero
    {"int8 saturated", 1, &KyGrid::ReadInt8Cell, &KyGrid::WriteInt8Cell, 300, 127},
    {"int16", 2, &KyGrid::ReadInt16Cell, &KyGrid::WriteInt16Cell, 31000.7, 31000},
    {"int16 saturated", 2, &KyGrid::ReadInt16Cell, &KyGrid::WriteInt16Cell, -1e9, -32768},
    {"int32", 4, &KyGrid::ReadInt32Cell, &KyGrid::WriteInt32Cell, -2000000000.9, -2000000000},
    {"int32 saturated", 4, &KyGrid::ReadInt32Cell, &KyGrid::WriteInt32Cell, 1e12, 2147483647},
    {"float", 4, &KyGrid::ReadFloatCell, &KyGrid::WriteFloatCell, 5.9, static_cast<double>(5.9f)},
    {"double", 8, &KyGrid::ReadDoubleCell, &KyGrid::WriteDoubleCell, 5.9, 5.9},
};

TEST(KyGridTest, EveryCellKindReadsBackWhatWasWritten) {
  for (const KindCase& k : kKinds) {
    // Memory: 4 x 3 cells of 4 bytes; a double kind fits only in the first
    // half of the block.
    auto grid = MemoryGrid(4, 3);
    ((*grid).*k.write)(1, 1, k.given);
    EXPECT_EQ(((*grid).*k.read)(1, 1), k.stored) << k.name;

    // File: the cell lands at (s x columns + c) x size, little-endian.
    TempDir dir;
    const std::string path = dir / "g.flt";
    WriteZeros(path, 4 * 3 * 8);
    {
      KyGridFileStore store(4, 3, Corner(0, 0), path, kNull, 10);
      ASSERT_TRUE(store.IsOpen());
      (store.*k.write)(2, 3, k.given);
      EXPECT_EQ((store.*k.read)(2, 3), k.stored) << k.name;
    }
    const std::vector<unsigned char> bytes = Bytes(path);
    const size_t at = (2 * 4 + 3) * static_cast<size_t>(k.size);
    ASSERT_EQ(bytes.size(), 96u);
    for (size_t i = 0; i < bytes.size(); ++i)
      if (i < at || i >= at + k.size) {
        ASSERT_EQ(bytes[i], 0) << k.name << " byte " << i;
      }
    KyGridFileStore reopened(4, 3, Corner(0, 0), path, kNull, 10);
    EXPECT_EQ((reopened.*k.read)(2, 3), k.stored) << k.name;
  }
}

TEST(KyGridTest, RowsCountFromTheSouthAndAreStoredNorthFirst) {
  auto grid = MemoryGrid(3, 2);
  EXPECT_EQ(grid->GetCellKind(), kKyGridCellFloat);
  grid->SetValue(0, 0, 5.9);
  grid->SetValue(1, 2, 7.0);
  EXPECT_EQ(grid->GetValue(0, 0), static_cast<double>(5.9f));
  const auto* cells = reinterpret_cast<const float*>(grid->GetCells());
  EXPECT_EQ(cells[1 * 3 + 0], 5.9f);  // row 0 is the last stored row
  EXPECT_EQ(cells[0 * 3 + 2], 7.0f);  // row 1 (the north row) is stored first
  EXPECT_EQ(cells[0], static_cast<float>(kNull));

  const KyFloatBox& box = grid->GetBox();
  EXPECT_EQ(box.xmax, 30.0f);
  EXPECT_EQ(box.ymax, 20.0f);
  EXPECT_EQ(grid->GetRowIndex(-5), 0);  // half a cell below: truncated toward zero
  EXPECT_EQ(grid->GetRowIndex(-15), -1);
  EXPECT_EQ(grid->GetColumnIndex(29.9), 2);
  EXPECT_EQ(grid->GetRowIndex(1e300), INT32_MAX);  // clamped, not wrapped
}

TEST(KyGridTest, CellsOutsideTheGridAreNeverTouched) {
  auto grid = MemoryGrid(3, 2);
  for (auto [r, c] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}, {INT32_MAX, INT32_MAX}}) {
    grid->SetValue(r, c, 1);
    EXPECT_EQ(grid->GetValue(r, c), kNull);
  }
  // A double does not fit behind the last float cell of the block.
  grid->WriteDoubleCell(1, 2, 1.5);
  EXPECT_EQ(grid->ReadDoubleCell(1, 2), kNull);
  grid->UpdateMinMax();
  EXPECT_EQ(grid->GetMinValue(), KyGrid::kNoMinimum);

  TempDir dir;
  const std::string path = dir / "g.flt";
  WriteZeros(path, 3 * 2 * 4);
  KyGridFileStore store(3, 2, Corner(0, 0), path, kNull, 10);
  store.SetValue(50, 0, 1);  // would extend the file
  EXPECT_EQ(Bytes(path).size(), 24u);
}

TEST(KyGridTest, FileStoreReadsThatFailGiveTheNullValue) {
  TempDir dir;
  const std::string path = dir / "short.flt";
  WriteZeros(path, 4 * 4 + 2);  // 4 of 6 cells and half of the fifth
  KyGridFileStore store(3, 2, Corner(0, 0), path, kNull, 10);
  EXPECT_EQ(store.GetValue(1, 0), 0.0);    // stored cell 0
  EXPECT_EQ(store.GetValue(0, 1), kNull);  // stored cell 4, cut short
  EXPECT_EQ(store.GetValue(0, 2), kNull);  // stored cell 5, past the end
  KyGridFileStore missing(3, 2, Corner(0, 0), dir / "none.flt", kNull, 10);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.GetValue(0, 0), kNull);
  missing.UpdateMinMax();
  EXPECT_EQ(missing.GetMinValue(), KyGrid::kNoMinimum);
  const double values[] = {1, 2};
  EXPECT_FALSE(store.SetValuesByDoubleArray(values, 1, 2));
  EXPECT_EQ(store.GetCellKind(), kKyGridCellFloat);
}

TEST(KyGridTest, MinimumAndMaximumSkipNullCells) {
  auto memory = MemoryGrid(3, 2);
  memory->UpdateMinMax();
  EXPECT_EQ(memory->GetMinValue(), KyGrid::kNoMinimum);
  EXPECT_EQ(memory->GetMaxValue(), -KyGrid::kNoMinimum);
  memory->SetValue(0, 1, -3.5);
  memory->SetValue(1, 1, 12);
  memory->UpdateMinMax();
  EXPECT_EQ(memory->GetMinValue(), -3.5);
  EXPECT_EQ(memory->GetMaxValue(), 12);

  // The file store scans 10,000 cells per read: the extremes sit in the last
  // chunk and a short final chunk.
  TempDir dir;
  const std::string path = dir / "g.flt";
  const int columns = 250, rows = 101;  // 25,250 cells
  std::vector<float> cells(columns * rows, static_cast<float>(kNull));
  cells[25249] = 42.25f;
  cells[20001] = -7.5f;
  cells[3] = 1.0f;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(cells.data()), static_cast<std::streamsize>(cells.size() * 4));
  KyGridFileStore store(columns, rows, Corner(0, 0), path, kNull, 10);
  store.UpdateMinMax();
  EXPECT_EQ(store.GetMinValue(), -7.5);
  EXPECT_EQ(store.GetMaxValue(), 42.25);
}

TEST(KyGridTest, DoubleArrayMakesAMemoryGridOfKindFour) {
  auto grid = MemoryGrid(3, 2);
  grid->UpdateMinMax();
  const double values[] = {1.25, 2.5, 3.75, 4, 5, 6, 7, 8};  // 2 rows of 4, north row first
  ASSERT_TRUE(grid->SetValuesByDoubleArray(values, 2, 4));
  EXPECT_EQ(grid->GetCellKind(), kKyGridCellDouble);
  EXPECT_EQ(grid->GetCellSize(), 8);
  EXPECT_EQ(grid->GetColumnCount(), 4);
  EXPECT_EQ(grid->GetBox().xmax, 40.0f);
  EXPECT_EQ(grid->GetValue(1, 0), 1.25);  // north row
  EXPECT_EQ(grid->GetValue(0, 3), 8);
  grid->SetValue(0, 3, 0.1);
  EXPECT_EQ(grid->GetValue(0, 3), 0.1);   // a double, not narrowed
  EXPECT_EQ(grid->GetMinValue(), KyGrid::kNoMinimum);  // not recomputed
  EXPECT_FALSE(grid->SetValuesByDoubleArray(values, 0, 4));
  EXPECT_FALSE(grid->SetValuesByDoubleArray(nullptr, 2, 4));
  EXPECT_EQ(grid->GetRowCount(), 2);
}

}  // namespace
