/*
 * Checks the pixels a raster image holds after loading: brightness, contrast, gamma, inversion and
 * grey, single pages of a multi-page file and a 16-bit bitmap. Adjustments are set first and take
 * effect in Load, and a changed setting drops the pixels already loaded, so the tests set, load
 * and then read the bitmap. Expected values come from formulas written out here, with a small
 * tolerance for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/image/KyImageMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "tests/core/data/image/ImageFixtures.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// Four known pixels in a row: dark, middle, light, and a colour.
const BYTE kRed[] = {20, 100, 200, 250};
// The three arrays are read at the same index. Pixel 3 is (250, 50, 10), with three different
// channels, so swapped channels would show up there.
const BYTE kGreen[] = {20, 100, 200, 50};
const BYTE kBlue[] = {20, 100, 200, 10};

// x indexes the arrays directly, so the image must not be wider than four pixels.
PixelFn Known() {
  return [](int x, int, BYTE* b, BYTE* g, BYTE* r) {
    *r = kRed[x];
    *g = kGreen[x];
    *b = kBlue[x];
  };
}

// The image must be loaded. FreeImage_GetPixelColor does not handle palette bitmaps, so 8-bit
// ones, such as grey results, are looked up through their palette. Row 0 is the bottom row in
// FreeImage, which makes no difference for the one-row and single-colour images used here.
RGBQUAD PixelOf(const KyRasterImage& image, int x) {
  RGBQUAD c{};
  FIBITMAP* dib = image.GetBitmap();
  if (FreeImage_GetBPP(dib) == 8) {
    BYTE index = 0;
    FreeImage_GetPixelIndex(dib, x, 0, &index);
    c = FreeImage_GetPalette(dib)[index];
  } else {
    FreeImage_GetPixelColor(dib, x, 0, &c);
  }
  return c;
}

// Limits come before rounding, so the cast always gets a value from 0 to 255: 200 * 1.5 = 300
// gives 255.
BYTE Clamp(double v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

struct AdjustCase {
  const char* name;
  void (*apply)(KyRasterImage&);
  BYTE (*expect)(BYTE);  // per channel
};

// Contrast stretches values away from 128: 200 becomes 236, 100 becomes 86, and 20 would be -34
// and is held at 0. Gamma 2 raises the middle values: 100 becomes 255 * sqrt(100 / 255), about
// 160.
const AdjustCase kAdjustments[] = {
    {"brightness +50", [](KyRasterImage& i) { i.SetBrightness(50); }, [](BYTE v) { return Clamp(v * 1.5); }},
    {"brightness -100", [](KyRasterImage& i) { i.SetBrightness(-100); }, [](BYTE) { return BYTE{0}; }},
    {"contrast +50", [](KyRasterImage& i) { i.SetContrast(50); },
     [](BYTE v) { return Clamp(128 + (v - 128) * 1.5); }},
    {"gamma 2", [](KyRasterImage& i) { i.SetGamma(2); },
     [](BYTE v) { return Clamp(255 * std::pow(v / 255.0, 0.5)); }},
    {"invert", [](KyRasterImage& i) { i.SetInvert(true); }, [](BYTE v) { return BYTE(255 - v); }},
};

TEST(RasterImageTest, EachAdjustmentOnKnownPixels) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "k.png", 4, 1, Known()));
  for (const AdjustCase& c : kAdjustments) {
    SCOPED_TRACE(c.name);
    // A new image for each case, so that one adjustment does not add to the next.
    KyRasterImage image(dir / "k.png");
    c.apply(image);
    ASSERT_TRUE(image.Load());
    for (int x = 0; x < 4; ++x) {
      const RGBQUAD p = PixelOf(image, x);
      EXPECT_NEAR(p.rgbRed, c.expect(kRed[x]), 1) << x;
      EXPECT_NEAR(p.rgbGreen, c.expect(kGreen[x]), 1) << x;
      EXPECT_NEAR(p.rgbBlue, c.expect(kBlue[x]), 1) << x;
    }
  }
}

TEST(RasterImageTest, GreyGivesLuminance) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "k.png", 4, 1, Known()));
  KyRasterImage image(dir / "k.png");
  image.SetGrey(true);
  ASSERT_TRUE(image.Load());
  for (int x = 0; x < 4; ++x) {
    const RGBQUAD p = PixelOf(image, x);
    // The weights add up to 1, so the three grey pixels keep their values, while (250, 50, 10)
    // becomes about 89.6.
    const double y = 0.2126 * kRed[x] + 0.7152 * kGreen[x] + 0.0722 * kBlue[x];
    EXPECT_NEAR(p.rgbRed, y, 2) << x;
    EXPECT_EQ(p.rgbRed, p.rgbGreen);
    EXPECT_EQ(p.rgbGreen, p.rgbBlue);
  }
}

// Out-of-range values change nothing; a stored change drops the pixels so
// that the next draw decodes them with it.
TEST(RasterImageTest, SettersKeepRangesAndUnloadOnChange) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "k.png", 4, 1, Known()));
  KyRasterImage image(dir / "k.png");
  struct Step {
    void (*set)(KyRasterImage&);
    bool unloads;
  };
  // The steps share one image and depend on their order: the second -100 changes nothing only
  // because the first was stored. 100 is accepted and 100.5 refused, so the limit itself is in
  // range. NaN has its own step because it compares false with everything, and a plain "not above
  // zero" test can miss it.
  const Step steps[] = {
      {[](KyRasterImage& i) { i.SetBrightness(150); }, false},
      {[](KyRasterImage& i) { i.SetBrightness(-100); }, true},
      {[](KyRasterImage& i) { i.SetBrightness(-100); }, false},  // unchanged
      {[](KyRasterImage& i) { i.SetContrast(100.5); }, false},
      {[](KyRasterImage& i) { i.SetContrast(100); }, true},
      {[](KyRasterImage& i) { i.SetGamma(0); }, false},
      {[](KyRasterImage& i) { i.SetGamma(-1); }, false},
      {[](KyRasterImage& i) { i.SetGamma(NAN); }, false},
      {[](KyRasterImage& i) { i.SetGamma(0.5); }, true},
      {[](KyRasterImage& i) { i.SetInvert(false); }, false},
      {[](KyRasterImage& i) { i.SetInvert(true); }, true},
      {[](KyRasterImage& i) { i.SetGrey(true); }, true},
      {[](KyRasterImage& i) { i.ResetAdjustments(); }, true},
  };
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    SCOPED_TRACE(n);
    // Loading before each step means IsLoaded afterwards shows the effect of that step alone.
    ASSERT_TRUE(image.Load());
    steps[n].set(image);
    EXPECT_EQ(image.IsLoaded(), !steps[n].unloads);
  }
  EXPECT_EQ(image.GetBrightness(), 0);
  EXPECT_EQ(image.GetContrast(), 0);
  EXPECT_EQ(image.GetGamma(), 1);
  EXPECT_FALSE(image.GetInvert());
  EXPECT_FALSE(image.GetGrey());
  // A refused value is dropped, not pulled to the nearest limit: contrast stays 0 after 150 and
  // does not become 100.
  image.SetBrightness(-100);
  image.SetContrast(150);
  image.SetGamma(0);
  EXPECT_EQ(image.GetBrightness(), -100);
  EXPECT_EQ(image.GetContrast(), 0);
  EXPECT_EQ(image.GetGamma(), 1);
}

// A grey page of a multi-page file is a copy beside the locked page: both
// go back on Unload, so the page can be locked again and stays unchanged.
TEST(RasterImageTest, GreyPageOfMultiPageFileLoadsAgainAndAgain) {
  TempDir dir;
  ASSERT_TRUE(WriteMultiPageTiff(dir / "p.tif", {8, 4}));
  KyImageMapAccess access(dir / "p.tif", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  // Page 1 is 4 x 2 pixels with red 40 * 2 = 80 and no green or blue.
  auto* page = static_cast<KyRasterImage*>(access.GetObjectSet()->Find(1));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Round 0 is grey, round 1 plain, round 2 grey and inverted. Their expected reds are about 17,
    // exactly 80 and about 238.
    page->SetGrey(round % 2 == 0);
    page->SetInvert(round == 2);
    ASSERT_TRUE(page->Load());
    const RGBQUAD p = PixelOf(*page, 0);
    if (round == 0) {
      EXPECT_EQ(p.rgbRed, p.rgbGreen);
      EXPECT_NEAR(p.rgbRed, 0.2126 * 80, 2);
    } else if (round == 1) {
      EXPECT_EQ(p.rgbRed, 80) << "the grey copy left the page's pixels alone";
      EXPECT_EQ(p.rgbGreen, 0);
    } else {
      // inverted (175, 255, 255), then grey
      EXPECT_NEAR(p.rgbRed, 0.2126 * 175 + 0.7874 * 255, 2);
    }
    page->Unload();
    EXPECT_FALSE(page->IsLoaded());
  }
}

// A 16-bit 5-6-5 BMP loads as it is (FreeImage keeps its masks).
TEST(RasterImageTest, SixteenBitImageLoads) {
  TempDir dir;
  FIBITMAP* dib = MakeBitmap(4, 2, Solid(255, 0, 0));
  FIBITMAP* d565 = FreeImage_ConvertTo16Bits565(dib);
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, d565, (dir / "c.bmp").c_str(), 0));
  FreeImage_Unload(d565);
  FreeImage_Unload(dib);
  KyRasterImage image(dir / "c.bmp");
  ASSERT_TRUE(image.Load());
  EXPECT_EQ(FreeImage_GetBPP(image.GetBitmap()), 16u);
  // The depth alone does not tell 5-6-5 from 5-5-5, as both take 16 bits. The green mask does:
  // 0x07E0 has six bits, where 5-5-5 has the five of 0x03E0.
  EXPECT_EQ(FreeImage_GetGreenMask(image.GetBitmap()), 0x07E0u);
}

}  // namespace
