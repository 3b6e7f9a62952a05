// The image layer drawer on images written by the tests: pixels land in the
// map image where the georeference puts them, the page of a multi-page TIFF
// is chosen by the scale, pages leave memory when the layer leaves the view,
// opacity, 16-bit images, and the abort flag.
#include <gtest/gtest.h>

#include <memory>

#include "core/data/image/KyImageLibrary.h"
#include "core/data/image/KyImageMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "engine/drawers/KyImageMapLayerDrawer.h"
#include "engine/layers/KyImageMapLayer.h"
#include "tests/core/data/image/ImageFixtures.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

// Left half red, right half blue.
PixelFn Halves(int width) {
  return [width](int x, int, BYTE* b, BYTE* g, BYTE* r) {
    *r = x < width / 2 ? 255 : 0;
    *g = 0;
    *b = x < width / 2 ? 0 : 255;
  };
}

std::unique_ptr<KyImageMapLayer> OpenImageLayer(const std::string& path) {
  InitialiseImageLibrary();
  auto access = std::make_unique<KyImageMapAccess>(path, nullptr);
  EXPECT_TRUE(access->Connect(nullptr)) << path;
  return std::make_unique<KyImageMapLayer>("image", access.release());
}

KyRasterImage* Page(KyImageMapLayer& layer, std::uint32_t id) {
  return static_cast<KyRasterImage*>(layer.GetAccess()->GetObjectSet()->Find(id));
}

TEST(KyImageMapLayerDrawerTest, DrawsThePixelsWhereTheWorldFilePutsThem) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "h.png", 20, 10, Halves(20)));
  WriteText(dir / "h.pgw", "1 0 0 -1 10 30");  // x 10..30, y 20..30
  auto layer = OpenImageLayer(dir / "h.png");
  DrawScene scene(40, 40);  // one pixel per map unit, map y up
  scene.Draw(layer.get());
  // Screen y of map y 30 is 10; the image covers columns 10..29, rows 10..19.
  EXPECT_EQ(scene.At(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(scene.At(27, 17), RGB(0, 0, 255));
  EXPECT_EQ(scene.At(5, 12), RGB(255, 255, 255));
  EXPECT_EQ(scene.At(12, 25), RGB(255, 255, 255));
  EXPECT_TRUE(Page(*layer, 0)->IsLoaded()) << "the drawn page stays decoded for the next draw";
}

TEST(KyImageMapLayerDrawerTest, HalfOpaqueLayerBlendsOverTheMap) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "h.png", 20, 10, Halves(20)));
  WriteText(dir / "h.pgw", "1 0 0 -1 10 30");
  auto layer = OpenImageLayer(dir / "h.png");
  layer->SetAlpha(128);
  DrawScene scene(40, 40);
  scene.Draw(layer.get());
  const COLORREF c = scene.At(12, 12);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 2);
  EXPECT_NEAR(GetBValue(c), 127, 2);
}

// A 5-6-5 image comes from the image library as a DIB with colour masks.
TEST(KyImageMapLayerDrawerTest, SixteenBitImageDraws) {
  TempDir dir;
  FIBITMAP* dib = MakeBitmap(20, 10, Halves(20));
  FIBITMAP* d565 = FreeImage_ConvertTo16Bits565(dib);
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, d565, (dir / "c.bmp").c_str(), 0));
  FreeImage_Unload(d565);
  FreeImage_Unload(dib);
  WriteText(dir / "c.bpw", "1 0 0 -1 10 30");
  auto layer = OpenImageLayer(dir / "c.bmp");
  DrawScene scene(40, 40);
  scene.Draw(layer.get());
  EXPECT_EQ(scene.At(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(scene.At(27, 17), RGB(0, 0, 255));
}

// Pages of 400, 200 and 100 pixels over one box, the whole box across the
// window: the closest page, or the finer one when the closest would be
// enlarged; ties keep the earlier page.
TEST(KyImageMapLayerDrawerTest, PageFitsTheScale) {
  TempDir dir;
  ASSERT_TRUE(WriteMultiPageTiff(dir / "p.tif", {400, 200, 100}));
  WriteText(dir / "p.tfw", "1 0 0 -1 0 200");  // x 0..400, y 0..200
  auto layer = OpenImageLayer(dir / "p.tif");
  struct Case {
    int screen;
    int page;
  };
  const Case cases[] = {{100, 2}, {140, 1}, {150, 1}, {250, 0}, {60, 2}, {400, 0}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // The view fits the map into the window's shorter side: the image spans c.screen pixels.
    DrawScene scene(c.screen, c.screen, 0, 0, 400, 200);
    scene.Draw(layer.get());
    for (std::uint32_t id = 0; id < 3; ++id) EXPECT_EQ(Page(*layer, id)->IsLoaded(), static_cast<int>(id) == c.page);
    // Page i is red 40 * (i + 1).
    EXPECT_EQ(GetRValue(scene.At(c.screen / 2, c.screen / 2)), 40 * (c.page + 1));
  }
}

TEST(KyImageMapLayerDrawerTest, LeavingTheViewUnloadsAndComingBackLoadsAgain) {
  TempDir dir;
  ASSERT_TRUE(WriteMultiPageTiff(dir / "p.tif", {40, 20}));
  WriteText(dir / "p.tfw", "1 0 0 -1 0 20");
  auto layer = OpenImageLayer(dir / "p.tif");
  DrawScene scene(40, 40, 0, 0, 40, 20);
  scene.Draw(layer.get());
  EXPECT_TRUE(Page(*layer, 0)->IsLoaded());
  scene.View().Pan(-1000, 0);
  scene.Draw(layer.get());
  EXPECT_FALSE(Page(*layer, 0)->IsLoaded());
  EXPECT_FALSE(Page(*layer, 1)->IsLoaded());
  scene.View().Pan(1000, 0);
  scene.Draw(layer.get());
  EXPECT_TRUE(Page(*layer, 0)->IsLoaded());
}

TEST(KyImageMapLayerDrawerTest, AbortedDrawDecodesAndDrawsNothing) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "h.png", 20, 10, Halves(20)));
  auto layer = OpenImageLayer(dir / "h.png");
  DrawScene scene(40, 40);
  scene.Abort() = true;
  scene.Draw(layer.get());
  EXPECT_FALSE(Page(*layer, 0)->IsLoaded());
  EXPECT_EQ(scene.At(5, 35), RGB(255, 255, 255));
}

}  // namespace
}  // namespace kytest
