#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "core/data/tile/KyRasterFileMapAccess.h"
#include "core/data/tile/KyTileImage.h"
#include "core/view/KyViewTransform.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/core/data/tile/KyrFixtures.h"

using namespace kytest;

namespace {

// 3 columns by 5 rows of 16-pixel tiles at level 0 (40 x 70 pixels: the east
// column 8 wide, the south row 6 high), three levels, 2 map units a pixel.
KyrSpec FiveByThree() {
  KyrSpec s;
  s.width = 40;
  s.height = 70;
  s.levels = 3;
  return s;
}

std::unique_ptr<KyRasterFileMapAccess> Open(const std::string& path) {
  auto a = std::make_unique<KyRasterFileMapAccess>(path, nullptr);
  if (!a->Connect(nullptr)) return nullptr;
  return a;
}

// A view of the map box in a square window of side pixels.
KyViewTransform View(int side, double minx, double miny, double maxx, double maxy) {
  KyViewTransform v(0, 0, side, side, minx, miny, maxx, maxy);
  v.SetScreenCorner(side, side);
  v.SetExtentMin(minx, miny);
  v.SetExtentMax(maxx, maxy);
  return v;
}

std::uint32_t CentreColour(const KyTileImage& tile) {
  Gdiplus::Color c;
  Gdiplus::Bitmap* b = tile.GetBitmap();
  b->GetPixel(static_cast<INT>(b->GetWidth() / 2), static_cast<INT>(b->GetHeight() / 2), &c);
  return c.GetValue() & 0xFFFFFF;
}

TEST(KyRasterFileMapAccessTest, HeaderExtentAndTileNumbers) {
  TempDir dir;
  WriteKyr(dir / "p.KYR", FiveByThree());
  auto a = Open(dir / "p.KYR");
  ASSERT_NE(a, nullptr) << "the extension is compared lower-cased";
  EXPECT_EQ(a->GetAccessKind(), kKyAccessTiledRaster);
  const KyFloatBox& b = a->GetObjectSet()->GetBox();
  EXPECT_EQ(b.xmin, 1000);
  EXPECT_EQ(b.ymin, 2000);
  EXPECT_EQ(b.xmax, 1000 + 40 * 2);
  EXPECT_EQ(b.ymax, 2000 + 70 * 2);
  EXPECT_EQ(a->GetTileIndex(0, 0, 0), 0);
  EXPECT_EQ(a->GetTileIndex(0, 4, 2), 14);
  EXPECT_EQ(a->GetTileIndex(1, 0, 0), 15);
  EXPECT_EQ(a->GetTileIndex(2, 1, 0), 22);
  EXPECT_EQ(a->GetTileIndex(1, 3, 0), -1);
  EXPECT_EQ(a->GetTileIndex(0, 0, 3), -1);
  EXPECT_EQ(a->GetTileIndex(3, 0, 0), -1);
  EXPECT_EQ(a->GetTileIndex(0, -1, 0), -1);
}

// The whole level-0 image at its own resolution: each tile in its place.
TEST(KyRasterFileMapAccessTest, QueryReadsTheTilesOfTheBoxAtTheFittingLevel) {
  TempDir dir;
  WriteKyr(dir / "p.kyr", FiveByThree());
  auto a = Open(dir / "p.kyr");
  ASSERT_NE(a, nullptr);
  // 70 pixels across 140 map units: 2 map units a pixel, level 0.
  KyViewTransform v = View(70, 1000, 2000, 1140, 2140);
  EXPECT_EQ(a->ChooseLevel(v), 0);
  const KyFloatBox box = a->GetObjectSet()->GetBox();
  ASSERT_EQ(a->Query(&box, &v, false, nullptr), 15);
  int seen = 0;
  KyObjectSet::Iterator it;
  a->GetObjectSet()->First(it);
  while (KyMapItem* item = a->GetObjectSet()->Next(it)) {
    auto* tile = static_cast<KyTileImage*>(item);
    ASSERT_TRUE(tile->IsLoaded());
    EXPECT_FALSE(tile->IsJpeg());
    const KyFloatBox& e = *tile->GetExtent();
    const int column = static_cast<int>((e.xmin - 1000) / 32), row = static_cast<int>((2140 - e.ymax) / 32);
    EXPECT_EQ(CentreColour(*tile), TileColour(0, row, column)) << row << "," << column;
    EXPECT_EQ(e.xmax - e.xmin, column == 2 ? 16 : 32);
    EXPECT_EQ(e.ymax - e.ymin, row == 4 ? 12 : 32);
    ++seen;
  }
  EXPECT_EQ(seen, 15);
}

TEST(KyRasterFileMapAccessTest, LevelFollowsTheScaleAndShrinksRatherThanEnlarges) {
  TempDir dir;
  WriteKyr(dir / "p.kyr", FiveByThree());
  auto a = Open(dir / "p.kyr");
  ASSERT_NE(a, nullptr);
  struct Case {
    double unitsPerPixel;
    int level;
  };
  // Tile widths 32, 64, 128 map units against 15 screen pixels' worth: the
  // nearest, or the finer one when the nearest is wider (so a tile drawn at
  // exactly its own resolution comes from the level below).
  const Case cases[] = {{2, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {100, 2}, {3, 0}, {0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsPerPixel);
    KyViewTransform v = View(100, 1000, 2000, 1000 + 100 * c.unitsPerPixel, 2000 + 100 * c.unitsPerPixel);
    EXPECT_EQ(a->ChooseLevel(v), c.level);
  }
  // The whole image in a small window (7 units a pixel): level 2 is nearest
  // but coarser than the screen needs, so all 3 x 2 tiles of level 1.
  KyViewTransform small = View(20, 1000, 2000, 1140, 2140);
  const KyFloatBox box = a->GetObjectSet()->GetBox();
  EXPECT_EQ(a->Query(&box, &small, false, nullptr), 6);
}

TEST(KyRasterFileMapAccessTest, BoxOutsideReadsNothingAndFarOutStaysCheap) {
  TempDir dir;
  WriteKyr(dir / "p.kyr", FiveByThree());
  auto a = Open(dir / "p.kyr");
  ASSERT_NE(a, nullptr);
  KyViewTransform v = View(70, 800, 2000, 940, 2140);
  const KyFloatBox west{800, 2000, 990, 2140};
  EXPECT_EQ(a->Query(&west, &v, false, nullptr), 0);
  // Zoomed out a billion times: the ranges are clamped to the grid first.
  KyViewTransform far = View(100, -1e12, -1e12, 1e12, 1e12);
  const KyFloatBox huge{-1e12f, -1e12f, 1e12f, 1e12f};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(a->Query(&huge, &far, false, nullptr), 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  bool cancel = true;
  EXPECT_EQ(a->Query(&huge, &far, false, &cancel), 0);
}

TEST(KyRasterFileMapAccessTest, JpegAndUndecodableTiles) {
  TempDir dir;
  KyrSpec s = FiveByThree();
  s.levels = 1;
  s.tile = [](int l, int r, int c, int w, int h) {
    if (r == 0 && c == 0) return std::string("not an image");
    return SolidTileBytes(w, h, TileColour(l, r, c), r == 1);
  };
  WriteKyr(dir / "p.kyr", s);
  auto a = Open(dir / "p.kyr");
  ASSERT_NE(a, nullptr);
  KyViewTransform v = View(70, 1000, 2000, 1140, 2140);
  const KyFloatBox box = a->GetObjectSet()->GetBox();
  ASSERT_EQ(a->Query(&box, &v, false, nullptr), 15);
  int jpeg = 0, empty = 0;
  KyObjectSet::Iterator it;
  a->GetObjectSet()->First(it);
  while (KyMapItem* item = a->GetObjectSet()->Next(it)) {
    auto* tile = static_cast<KyTileImage*>(item);
    jpeg += tile->IsJpeg();
    empty += !tile->IsLoaded();
  }
  EXPECT_EQ(jpeg, 3);
  EXPECT_EQ(empty, 1) << "a tile that does not decode stays without an image";
}

// Damage at a byte of a good file: each must be refused, never read.
TEST(KyRasterFileMapAccessTest, RefusesHeadersThatDoNotDescribeTheFile) {
  TempDir dir;
  const std::string good = KyrBytes(FiveByThree());
  struct Damage {
    const char* what;
    std::size_t offset;
    std::string bytes;  // written at offset; empty: cut the file there
  };
  auto i32 = [](std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto f64 = [](double v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
  const Damage damages[] = {
      {"signature", 5, "X"},
      {"cut in the header", 40, ""},
      {"cut in the offset table", 100, ""},
      {"rows 0", 42, i32(0)},
      {"columns negative", 46, i32(-3)},
      {"rows huge", 42, i32(0x7FFFFFFF)},
      {"pixel size 0", 50, f64(0)},
      {"pixel size NaN", 58, f64(std::numeric_limits<double>::quiet_NaN())},
      {"no levels", 66, i32(0)},
      {"a million levels", 66, i32(1000000)},
      {"tile width 0", 70, i32(0)},
      {"last column wider than a tile", 78, i32(17)},
      {"last row 0", 82, i32(0)},
      {"offsets backwards", 78 + 24 + 4, i32(10)},
      {"offset beyond the file", 78 + 24 + 4 * 21, i32(0x7FFFFFF0)},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string bytes = good;
    if (d.bytes.empty())
      bytes.resize(d.offset);
    else
      bytes.replace(d.offset, d.bytes.size(), d.bytes);
    std::ofstream(dir / "bad.kyr", std::ios::binary | std::ios::trunc) << bytes;
    KyRasterFileMapAccess a(dir / "bad.kyr", nullptr);
    EXPECT_FALSE(a.Connect(nullptr));
  }
  std::ofstream(dir / "good.kyp", std::ios::binary) << good;
  KyRasterFileMapAccess other(dir / "good.kyp", nullptr);
  EXPECT_FALSE(other.Connect(nullptr));
  KyRasterFileMapAccess missing(dir / "none.kyr", nullptr);
  EXPECT_FALSE(missing.Connect(nullptr));
}

}  // namespace
