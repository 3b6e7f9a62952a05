// Reference images of grid layers drawn through the drawer set as the
// renderer draws them: the default ramp over a small grid with null cells
// (cell by cell, and the same grid through its cached bitmap stretched over
// a larger box), a translucent two-colour ramp over the map's background,
// and a constant grid.
#include <gtest/gtest.h>

#include <vector>

#include "engine/drawers/KyGridCellColorTable.h"
#include "tests/engine/drawers/KyDrawerFixture.h"
#include "tests/engine/drawers/KyGridFixture.h"

namespace kytest {
namespace {

constexpr int kW = 96;
constexpr int kH = 96;
constexpr COLORREF kBackground = RGB(40, 90, 200);

// 8 x 6 cells: a diagonal ramp from 0 to 12, with a null cell in the
// corners and a null band across the middle of row 3.
std::vector<double> RampValues() {
  std::vector<double> v;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c) v.push_back(r + c);
  v[0] = v[47] = kGridNull;
  for (int c = 2; c < 6; ++c) v[3 * 8 + c] = kGridNull;
  return v;
}

TEST(KyGridDrawerVisualTest, DefaultRampCellByCell) {
  // Cells of 10 map units on 8..88 x 18..78 in a 96-pixel square of 0..96.
  auto layer = MemoryGridLayer(8, 6, 8, 18, 10, RampValues());
  DrawScene scene(kW, kH, 0, 0, 96, 96, kBackground);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("grid-ramp", scene.Canvas().View(), 0));
}

TEST(KyGridDrawerVisualTest, DefaultRampFromTheCachedBitmap) {
  // The same cells, 11 map units each: the bitmap is stretched, one pixel
  // per cell, nearest neighbour.
  auto layer = MemoryGridLayer(8, 6, 4, 15, 11, RampValues());
  layer->RebuildCacheBitmap();
  DrawScene scene(kW, kH, 0, 0, 96, 96, kBackground);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("grid-ramp-cached", scene.Canvas().View(), 0));
}

TEST(KyGridDrawerVisualTest, TranslucentTwoColourRamp) {
  auto layer = MemoryGridLayer(8, 6, 8, 18, 10, RampValues());
  KyGridCellColorTable& table = *layer->GetColorTable();
  table.Clear();
  table.AddColor(96, 255, 255, 0);
  table.AddColor(200, 200, 0, 0);
  DrawScene scene(kW, kH, 0, 0, 96, 96, kBackground);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("grid-two-colours", scene.Canvas().View(), 0));
}

TEST(KyGridDrawerVisualTest, ConstantGridTakesTheLowestColour) {
  std::vector<double> v(48, 7.0);
  v[20] = kGridNull;
  auto layer = MemoryGridLayer(8, 6, 8, 18, 10, v);
  DrawScene scene(kW, kH, 0, 0, 96, 96, kBackground);
  scene.Draw(layer.get());
  EXPECT_TRUE(KyMatchesReference("grid-constant", scene.Canvas().View(), 0));
}

}  // namespace
}  // namespace kytest
