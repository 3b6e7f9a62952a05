// The tile drawer and DrawRasterTile: a raster pyramid and a tile server
// drawn into the map image with the right tile at each place (checked by
// colour), tiles drawn by fetch threads not drawn twice, and the
// interpolation each tile is drawn with.
#include <gtest/gtest.h>

#include <memory>

#include "core/data/tile/KyRasterFileMapAccess.h"
#include "core/data/tile/KyTileImage.h"
#include "core/data/tile/KyTileMapAccess.h"
#include "core/http/KyHttpClient.h"
#include "engine/drawers/KyTileMapLayerDrawer.h"
#include "engine/layers/KyTileMapLayer.h"
#include "tests/core/data/tile/KyTileTestServer.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

COLORREF AsColorref(std::uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

KyFloatBox ViewBoxOf(DrawScene& scene) {
  KyViewTransform& v = scene.View();
  return {static_cast<float>(v.ScreenToWorldX(0)), static_cast<float>(v.ScreenToWorldY(v.GetScreenHeight())),
          static_cast<float>(v.ScreenToWorldX(v.GetScreenWidth())), static_cast<float>(v.ScreenToWorldY(0))};
}

// 3 x 5 tiles of 16 pixels, 1 map unit a pixel, x 0..40, y 0..70; the map
// image shows it pixel for pixel (map y up, screen y down).
TEST(KyTileMapLayerDrawerTest, PyramidTilesLandInTheirPlaces) {
  TempDir dir;
  KyrSpec spec;
  spec.originX = 0;
  spec.originY = 0;
  spec.pixelX = spec.pixelY = 1;
  spec.width = 40;
  spec.height = 70;
  spec.levels = 2;
  WriteKyr(dir / "p.kyr", spec);
  auto* access = new KyRasterFileMapAccess(dir / "p.kyr", nullptr);
  ASSERT_TRUE(access->Connect(nullptr));
  KyTileMapLayer layer("pyramid", access);
  DrawScene scene(80, 80);
  const KyFloatBox box = ViewBoxOf(scene);
  ASSERT_EQ(access->Query(&box, &scene.View(), false, &scene.Abort()), 15);
  scene.Draw(&layer);
  // Screen y of map y is 80 - y; rows count from the north edge at y 70.
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column) {
      const int x = column * 16 + 4, y = 80 - 70 + row * 16 + 3;
      EXPECT_EQ(scene.At(x, y), AsColorref(TileColour(0, row, column))) << row << "," << column;
    }
  EXPECT_EQ(scene.At(45, 40), RGB(255, 255, 255)) << "east of the image";
  EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetInterpolationMode(), Gdiplus::InterpolationModeNearestNeighbor);
}

class TileSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenInternetSession(); }
  static void TearDownTestSuite() { CloseInternetSession(); }
};

// Fetch threads draw each tile as it arrives; the drawer then passes over
// them. 16-pixel tiles of 1 map unit a pixel over 0..64 x 0..64.
TEST_F(TileSession, ServerTilesAreDrawnAsTheyArriveAndNotTwice) {
  KyTileTestServer server({{16, 16, 1, 0, 0, 4, 4}});
  DrawScene scene(64, 64, 0, 0, 64, 64);
  auto* access = new KyTileMapAccess(server.Connection(), nullptr, &scene.Canvas().S(), &DrawRasterTile);
  ASSERT_TRUE(access->Connect(nullptr));
  KyTileMapLayer layer("tiles", access);
  const KyFloatBox box = ViewBoxOf(scene);
  ASSERT_EQ(access->Query(&box, &scene.View(), false, &scene.Abort()), 16);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      const int x = column * 16 + 8, y = 64 - (row * 16 + 8);  // row 0 is the south row
      EXPECT_EQ(scene.At(x, y), AsColorref(TileColour(0, row, column))) << row << "," << column;
    }
  // Paint over one tile's place: the drawer must not draw the drawn tiles again.
  scene.Canvas().S().SetFillColor(255, RGB(1, 2, 3));
  scene.Canvas().S().FillRect(0, 48, 16, 64);
  scene.Draw(&layer);
  EXPECT_EQ(scene.At(8, 56), RGB(1, 2, 3));
  // The next query draws the held tiles at once, fetching nothing.
  const int asked = server.TileRequests();
  ASSERT_EQ(access->Query(&box, &scene.View(), false, &scene.Abort()), 16);
  EXPECT_EQ(server.TileRequests(), asked);
  EXPECT_EQ(scene.At(8, 56), AsColorref(TileColour(0, 0, 0)));
}

// JPEG tiles are smoothed only when shrunk or drawn at their size; the
// ratio is taken in floating point (300 from 256 is an enlargement).
TEST(KyTileMapLayerDrawerTest, InterpolationByKindAndRatio) {
  const std::string jpeg = SolidTileBytes(256, 256, 0x336699, true);
  const std::string png = SolidTileBytes(256, 256, 0x336699, false);
  struct Case {
    const std::string* bytes;
    float side;  // map units = screen pixels
    Gdiplus::InterpolationMode mode;
  };
  const Case cases[] = {{&jpeg, 256, Gdiplus::InterpolationModeBicubic},
                        {&jpeg, 200, Gdiplus::InterpolationModeBicubic},
                        {&jpeg, 300, Gdiplus::InterpolationModeNearestNeighbor},
                        {&png, 200, Gdiplus::InterpolationModeNearestNeighbor},
                        {&png, 256, Gdiplus::InterpolationModeNearestNeighbor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    DrawScene scene(320, 320);
    KyTileImage tile(0, KyFloatBox{0, 0, c.side, c.side}, c.bytes->data(), c.bytes->size(), -1, -1, -1);
    ASSERT_TRUE(tile.IsLoaded());
    EXPECT_EQ(tile.IsJpeg(), c.bytes == &jpeg);
    scene.Canvas().S().GetGraphics()->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    DrawRasterTile(&tile, &scene.View(), &scene.Canvas().S(), 255);
    EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetInterpolationMode(), c.mode);
    const COLORREF at = scene.At(static_cast<int>(c.side / 2), 319 - static_cast<int>(c.side / 2));
    EXPECT_NEAR(GetRValue(at), 0x33, 3);  // JPEG is lossy
    EXPECT_NEAR(GetGValue(at), 0x66, 3);
    EXPECT_NEAR(GetBValue(at), 0x99, 3);
  }
  KyTileImage broken(0, KyFloatBox{0, 0, 10, 10}, "xx", 2, -1, -1, -1);
  EXPECT_FALSE(broken.IsLoaded());
  EXPECT_FALSE(broken.IsJpeg()) << "too short to be looked at";
  DrawScene scene(20, 20);
  DrawRasterTile(&broken, &scene.View(), &scene.Canvas().S(), 255);  // draws nothing
  EXPECT_EQ(scene.At(5, 15), RGB(255, 255, 255));
}

// An abort between tiles stops the drawer; the surface is left nearest-neighbour.
TEST(KyTileMapLayerDrawerTest, AbortStopsBeforeTheNextTileAndRestoresTheMode) {
  TempDir dir;
  KyrSpec spec;
  spec.originX = spec.originY = 0;
  spec.pixelX = spec.pixelY = 1;
  spec.width = spec.height = 32;
  spec.tile = [](int l, int r, int c, int w, int h) { return SolidTileBytes(w, h, TileColour(l, r, c), true); };
  WriteKyr(dir / "p.kyr", spec);
  auto* access = new KyRasterFileMapAccess(dir / "p.kyr", nullptr);
  ASSERT_TRUE(access->Connect(nullptr));
  KyTileMapLayer layer("pyramid", access);
  DrawScene scene(32, 32);
  const KyFloatBox box = ViewBoxOf(scene);
  ASSERT_EQ(access->Query(&box, &scene.View(), false, nullptr), 4);
  scene.Abort() = true;
  scene.Draw(&layer);
  EXPECT_EQ(scene.At(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetInterpolationMode(), Gdiplus::InterpolationModeNearestNeighbor);
  scene.Abort() = false;
  scene.Draw(&layer);
  EXPECT_NE(scene.At(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(scene.Canvas().S().GetGraphics()->GetInterpolationMode(), Gdiplus::InterpolationModeNearestNeighbor);
}

}  // namespace
}  // namespace kytest
