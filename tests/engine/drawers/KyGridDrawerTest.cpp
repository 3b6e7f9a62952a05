// The grid colour table (the ramp over the value range, its ends, empty and
// constant ranges), the cached bitmap, and the grid drawer's two paths on a
// real map image: cell by cell with null cells left clear and only visible
// cells (and, zoomed out, one per pixel) read, and the cached bitmap stretched over the layer's box.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/drawers/KyGridCellColorTable.h"
#include "platform/gdiplus/Image.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/drawers/KyGridFixture.h"

namespace kytest {
namespace {

using Gdiplus::ARGB;

ARGB Grey(int v) { return Gdiplus::Color::MakeARGB(255, v, v, v); }

TEST(KyGridCellColorTableTest, DefaultRampSpreadsEighteenGreysOverTheRange) {
  KyGridCellColorTable table;
  ASSERT_EQ(table.GetCount(), 18);
  const struct {
    double v;
    ARGB expected;
  } cases[] = {
      {0, Grey(10)},    {0.99, Grey(10)},  {1.0, Grey(20)}, {9.5, Grey(140)},
      {17.5, Grey(250)}, {18, Grey(250)},  // the maximum takes the top band
      {-3, Grey(10)},   {25, Grey(250)},   // set after the last scan: the nearest end
  };
  for (const auto& c : cases) {
    ARGB argb = 0;
    ASSERT_TRUE(table.ColorOf(c.v, 0, 18, kGridNull, &argb)) << c.v;
    EXPECT_EQ(argb, c.expected) << c.v;
  }
}

TEST(KyGridCellColorTableTest, CellsWithoutAColour) {
  KyGridCellColorTable table;
  ARGB argb = 0x12345678;
  EXPECT_FALSE(table.ColorOf(kGridNull, 0, 18, kGridNull, &argb));
  EXPECT_FALSE(table.ColorOf(std::nan(""), 0, 18, kGridNull, &argb));
  EXPECT_EQ(argb, 0x12345678u);  // untouched
  // A constant grid has no bands: its cells take the lowest colour.
  ASSERT_TRUE(table.ColorOf(5, 5, 5, kGridNull, &argb));
  EXPECT_EQ(argb, Grey(10));
  // A grid whose cells were all null at the last scan.
  ASSERT_TRUE(table.ColorOf(5, KyGrid::kNoMinimum, -KyGrid::kNoMinimum, kGridNull, &argb));
  EXPECT_EQ(argb, Grey(10));
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  argb = 0x12345678;
  EXPECT_FALSE(table.ColorOf(5, 0, 18, kGridNull, &argb));
  EXPECT_EQ(argb, 0x12345678u);
}

TEST(KyGridCellColorTableTest, TwoColoursSplitTheRangeInHalves) {
  auto layer = MemoryGridLayer(4, 1, 0, 0, 1, {0, 4.99, 5, 10});
  KyGridCellColorTable& table = *layer->GetColorTable();
  table.Clear();
  table.AddColor(128, 255, 0, 0);
  table.AddColor(255, 0, 0, 255);
  const ARGB expected[] = {0x80FF0000, 0x80FF0000, 0xFF0000FF, 0xFF0000FF};
  for (int c = 0; c < 4; ++c) {
    ARGB argb = 0;
    ASSERT_TRUE(table.GetColorForValue(layer->GetGrid(), 0, c, &argb)) << c;
    EXPECT_EQ(argb, expected[c]) << c;
  }
}

TEST(KyGridCellColorTableTest, BitmapHasOnePixelPerCellNorthAtTheTop) {
  // Rows from the south: 0 1 2 / 3 null 5.
  auto layer = MemoryGridLayer(3, 2, 0, 0, 10, {0, 1, 2, 3, kGridNull, 5});
  KyGridCellColorTable& table = *layer->GetColorTable();
  table.Clear();
  for (int i = 0; i < 5; ++i) table.AddColor(255, static_cast<BYTE>(50 * i), 0, 0);
  std::unique_ptr<Gdiplus::Bitmap> bitmap(table.CreateBitmap(layer->GetGrid()));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 3u);
  EXPECT_EQ(bitmap->GetHeight(), 2u);
  const ARGB expected[2][3] = {{0xFF960000, 0x00000000, 0xFFC80000}, {0xFF000000, 0xFF320000, 0xFF640000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      Gdiplus::Color colour;
      bitmap->GetPixel(x, y, &colour);
      if (expected[y][x] >> 24 == 0)
        EXPECT_EQ(colour.GetA(), 0) << x << "," << y;
      else
        EXPECT_EQ(colour.GetValue(), expected[y][x]) << x << "," << y;
    }
}

// Map units are pixels in a square window showing a square box.
TEST(KyGridMapLayerDrawerTest, CellsAreFilledAndNullCellsLeftClear) {
  auto layer = MemoryGridLayer(4, 3, 0, 0, 10, {0, 1, 2, 3, 4, kGridNull, 6, 7, 8, 9, 10, 11});
  KyGridCellColorTable& table = *layer->GetColorTable();
  table.Clear();
  for (int i = 0; i < 12; ++i) table.AddColor(255, static_cast<BYTE>(20 * i), 100, 0);
  DrawScene scene(40, 40, 0, 0, 40, 40, RGB(0, 0, 255));
  scene.Draw(layer.get());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const int i = r * 4 + c;
      const int x = c * 10 + 5, y = 39 - (r * 10 + 5);
      // The band of i over [0, 11] in 12 bands is i, except 11 (the maximum).
      const COLORREF expected = i == 5 ? RGB(0, 0, 255) : RGB(20 * (i == 11 ? 11 : i), 100, 0);
      EXPECT_EQ(scene.At(x, y), expected) << "cell " << r << "," << c;
    }
  // Cell edges fall on whole pixels: no blending at the borders.
  EXPECT_EQ(scene.At(9, 39), RGB(0, 100, 0));
  EXPECT_EQ(scene.At(10, 39), RGB(20, 100, 0));
  EXPECT_EQ(scene.At(5, 9), RGB(0, 0, 255));  // north of the grid
  EXPECT_EQ(scene.At(5, 10), RGB(160, 100, 0));
  EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetSmoothingMode(), Gdiplus::SmoothingModeHighQuality);
}

TEST(KyGridMapLayerDrawerTest, OnlyCellsInTheViewAreRead) {
  auto grid = std::make_unique<CountingGrid>(1000, 1000, 1, 0);
  CountingGrid* counting = grid.get();
  KyGridMapLayer layer("grid", new FixedGridAccess(std::move(grid)));
  DrawScene scene(100, 100, 500, 500, 510, 510, RGB(0, 0, 255));
  counting->nReads = 0;
  scene.Draw(&layer);
  EXPECT_LE(counting->nReads, 14 * 14);
  EXPECT_NE(scene.At(50, 50), RGB(0, 0, 255));
  EXPECT_NE(scene.At(0, 0), RGB(0, 0, 255));
  EXPECT_NE(scene.At(99, 99), RGB(0, 0, 255));

  // Zoomed out, ten cells share a pixel column: only the cells that fill a
  // pixel are read (one per pixel), and the whole window is painted.
  DrawScene whole(100, 100, 0, 0, 1000, 1000, RGB(0, 0, 255));
  counting->nReads = 0;
  whole.Draw(&layer);
  EXPECT_LE(counting->nReads, 101 * 101);
  int box[4];
  whole.Canvas().InkBox(RGB(0, 0, 255), box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 99);
  EXPECT_EQ(box[3], 99);
  for (int x = 0; x < 100; x += 7) EXPECT_NE(whole.At(x, 50), RGB(0, 0, 255)) << x;
}

TEST(KyGridMapLayerDrawerTest, AbortStopsBeforeTheNextCellAndRestoresSmoothing) {
  auto layer = MemoryGridLayer(4, 3, 0, 0, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  DrawScene scene(40, 40, 0, 0, 40, 40, RGB(0, 0, 255));
  scene.Abort() = true;
  scene.Draw(layer.get());
  int box[4];
  scene.Canvas().InkBox(RGB(0, 0, 255), box);
  EXPECT_EQ(box[0], -1);
  EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetSmoothingMode(), Gdiplus::SmoothingModeHighQuality);
}

TEST(KyGridMapLayerDrawerTest, CachedBitmapIsStretchedOverTheBoxAndIsASnapshot) {
  // A 2 x 2 grid on 10..30 x 10..30 in a 40 x 40 window.
  auto layer = MemoryGridLayer(2, 2, 10, 10, 10, {0, 1, 2, 3});
  KyGridCellColorTable& table = *layer->GetColorTable();
  table.Clear();
  for (int i = 0; i < 4; ++i) table.AddColor(255, static_cast<BYTE>(60 * i), 0, 0);
  layer->RebuildCacheBitmap();
  ASSERT_NE(layer->GetCacheBitmap(), nullptr);
  layer->GetGrid()->SetValue(0, 0, 3);  // not in the snapshot
  {
    DrawScene scene(40, 40, 0, 0, 40, 40, RGB(0, 0, 255));
    scene.Draw(layer.get());
    EXPECT_EQ(scene.At(10, 29), RGB(0, 0, 0));  // south-west cell, value 0 when cached
    EXPECT_EQ(scene.At(29, 29), RGB(60, 0, 0));
    EXPECT_EQ(scene.At(10, 10), RGB(120, 0, 0));
    EXPECT_EQ(scene.At(29, 10), RGB(180, 0, 0));
    EXPECT_EQ(scene.At(9, 20), RGB(0, 0, 255));  // outside the box
    EXPECT_EQ(scene.At(30, 20), RGB(0, 0, 255));
    EXPECT_EQ(scene.At(20, 9), RGB(0, 0, 255));
    EXPECT_EQ(scene.At(20, 30), RGB(0, 0, 255));
  }
  layer->RebuildCacheBitmap();
  DrawScene scene(40, 40, 0, 0, 40, 40, RGB(0, 0, 255));
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(10, 29), RGB(180, 0, 0));
}

TEST(KyGridMapLayerDrawerTest, LayerWithoutItsGridDrawsNothing) {
  KyGridMapLayer layer("grid", new FixedGridAccess(nullptr));
  EXPECT_EQ(layer.GetGrid(), nullptr);
  layer.RebuildCacheBitmap();
  EXPECT_EQ(layer.GetCacheBitmap(), nullptr);
  KyGridMapLayer unconnected("grid", new KyFltGridMapAccess("grid://", nullptr));
  for (KyGridMapLayer* l : {&layer, &unconnected}) {
    DrawScene scene(40, 40, 0, 0, 40, 40, RGB(0, 0, 255));
    scene.Draw(l);
    int box[4];
    scene.Canvas().InkBox(RGB(0, 0, 255), box);
    EXPECT_EQ(box[0], -1);
  }
}

}  // namespace
}  // namespace kytest
