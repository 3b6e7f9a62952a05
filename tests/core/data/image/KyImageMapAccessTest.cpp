/*
 * Checks that connecting to an image file gives a set of raster objects, one per page, and that
 * they sit in the right place on the map. The georeference comes from a world file, else from
 * GeoTIFF tags, else one unit per pixel. Most tests write a small image into a temporary
 * directory, connect to it and compare the set's box with numbers worked out by hand. A global
 * environment starts the image library before the first test. The last test takes its expected
 * corners from the gdalinfo program and is skipped where that is not installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "core/data/image/KyImageLibrary.h"
#include "core/data/image/KyImageMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "tests/core/data/image/ImageFixtures.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

class ImageLibrary : public ::testing::Environment {
 public:
  void SetUp() override { InitialiseImageLibrary(); }
  void TearDown() override { DeInitialiseImageLibrary(); }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// to make the registration run during static initialisation, before the tests start.
const auto* const kLibrary = ::testing::AddGlobalTestEnvironment(new ImageLibrary);

// Compares without a tolerance: a page's extent has to equal the set's box, not just lie near it.
bool SameBox(const KyFloatBox& a, const KyFloatBox& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

// The member order lets a test write a box as {left, bottom, right, top}; y grows upwards.
struct Extent {
  double xmin, ymin, xmax, ymax;
};

// EXPECT_FLOAT_EQ allows four float steps. Near 1000 that is about 0.0002, but near 4200000 a
// float step is 0.5, so northings there are checked only to within 2 units. A null set ends this
// helper, not the calling test.
void ExpectExtent(const KyMapAccess& access, Extent e) {
  KyObjectSet* set = const_cast<KyMapAccess&>(access).GetObjectSet();
  ASSERT_NE(set, nullptr);
  const KyFloatBox& b = set->GetBox();
  EXPECT_FLOAT_EQ(b.xmin, e.xmin);
  EXPECT_FLOAT_EQ(b.ymin, e.ymin);
  EXPECT_FLOAT_EQ(b.xmax, e.xmax);
  EXPECT_FLOAT_EQ(b.ymax, e.ymax);
}

// Null when Connect refuses the file, so callers check the pointer before they use it. The caller
// owns the access.
std::unique_ptr<KyImageMapAccess> Connected(const std::string& path) {
  auto access = std::make_unique<KyImageMapAccess>(path, nullptr);
  if (!access->Connect(nullptr)) return nullptr;
  return access;
}

// With used set to false the world file is still written beside the image, but the extent must
// come out as if it were not there.
struct FormatCase {
  const char* image;  // file name written
  const char* world;  // its world file's name, "" for none
  bool used = true;   // the world file is the image's
};

// GoogleTest finds this by argument-dependent lookup and names the failing case with it; without
// it the parameter would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.image << " + " << (*c.world ? c.world : "nothing"); }

class ImageFormatTest : public ::testing::TestWithParam<FormatCase> {};

// 400 x 200 pixels; the world file's 5th and 6th values are the corner.
TEST_P(ImageFormatTest, WorldFileOrOnePixelPerUnit) {
  const FormatCase& c = GetParam();
  TempDir dir;
  const std::string image = dir / c.image;
  const std::string ext = std::filesystem::path(c.image).extension().string();
  // The multi-page writer makes each page half as high as it is wide, so the single width 400
  // gives the same 400 x 200 pixels as the other formats.
  if (ext == ".tif")
    ASSERT_TRUE(WriteMultiPageTiff(image, {400}));
  else
    ASSERT_TRUE(WriteImage(image, 400, 200, Solid(200, 100, 50)));
  // Pixel width 0.5, no rotation, pixel height -0.5, corner (1000, 2000). 400 pixels then span 200
  // units to the right, up to x 1200, and 200 pixels span 100 units down, to y 1900.
  if (*c.world) WriteText(dir / c.world, "0.5\n0\n0\n-0.5\n1000\n2000\n");

  auto access = Connected(image);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->GetAccessKind(), kKyAccessImage);
  EXPECT_EQ(access->GetObjectSet()->GetContentKind(), kKyContentRaster);
  ASSERT_EQ(access->GetObjectSet()->GetCount(), 1u);
  auto* raster = static_cast<KyRasterImage*>(access->GetObjectSet()->Find(0));
  ASSERT_NE(raster, nullptr);
  EXPECT_FALSE(raster->IsLoaded()) << "pixels are held only while drawn";
  EXPECT_EQ(raster->GetWidth(), 400);
  EXPECT_EQ(raster->GetHeight(), 200);
  if (*c.world && c.used)
    ExpectExtent(*access, {1000, 1900, 1200, 2000});
  else
    ExpectExtent(*access, {0, 0, 400, 200});
  // Size and extent are checked before Load is called, so they have to be known without holding
  // the pixels.
  EXPECT_TRUE(SameBox(*raster->GetExtent(), access->GetObjectSet()->GetBox()));
  EXPECT_TRUE(raster->Load());
  EXPECT_TRUE(raster->IsLoaded());
}

// A world file's extension is the first and last letter of the image's plus "w", so .jpg goes with
// .jgw. "A.JPG" checks that an upper-case image extension still finds a lower-case world file.
INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest,
                         ::testing::Values(FormatCase{"a.jpg", "a.jgw"}, FormatCase{"a.png", "a.pgw"},
                                           FormatCase{"a.gif", "a.gfw"}, FormatCase{"a.bmp", "a.bpw"},
                                           FormatCase{"a.tif", "a.tfw"}, FormatCase{"A.JPG", "A.jgw"},
                                           FormatCase{"a.jpg", ""}, FormatCase{"a.tif", ""},
                                           // a world file of another format is not looked at
                                           FormatCase{"a.png", "a.jgw", false}));

TEST(ImageMapAccessTest, GdalGeoTiffTagsGiveTheGeoreference) {
  auto access = Connected(kImageFixtures + "/gdal-geotiff.tif");
  ASSERT_NE(access, nullptr);
  // The box is 80 x 40 units at 2 units per pixel, so the image has 40 x 20 pixels: 300000 + 40 *
  // 2 = 300080 and 4200000 - 20 * 2 = 4199960.
  ExpectExtent(*access, {300000, 4199960, 300080, 4200000});
  EXPECT_DOUBLE_EQ(access->GetScaleX(), 2);
  EXPECT_DOUBLE_EQ(access->GetScaleY(), -2);

  auto* page = static_cast<KyRasterImage*>(access->GetObjectSet()->Find(0));
  double sx, sy, ox, oy;
  EXPECT_FALSE(page->GetGeoreference(&sx, &sy, &ox, &oy)) << "not loaded";
  ASSERT_TRUE(page->Load());
  ASSERT_TRUE(page->GetGeoreference(&sx, &sy, &ox, &oy));
  EXPECT_EQ(sx, 2);
  EXPECT_EQ(sy, -2);
  EXPECT_EQ(ox, 300000);
  EXPECT_EQ(oy, 4200000);
  page->SetGrey(true);
  // Turning grey on drops the loaded pixels, so the page is loaded again before its georeference
  // is read a second time.
  ASSERT_TRUE(page->Load());
  EXPECT_TRUE(page->GetGeoreference(&sx, &sy, &ox, &oy)) << "a grey page keeps its tags";
}

// A world file beside a GeoTIFF wins; one that cannot be used hands over to
// the tags, never to half-read values.
TEST(ImageMapAccessTest, WorldFileBeforeTagsAndBadWorldFilesFallBack) {
  struct Case {
    const char* text;
    Extent expected;
  };
  const Extent tags{300000, 4199960, 300080, 4200000};
  // The first case is the only valid one, and also shows that blanks separate values as well as
  // line ends do. With 40 x 20 pixels of one unit and the corner at (10, 50), the box reaches x 50
  // and y 30. "nan" can be parsed as a number, so it takes a check for finite values to refuse it.
  const Case cases[] = {
      {"1 0 0 -1 10 50", {10, 30, 50, 50}},
      {"1\n0\n0\n-1\n10\n", tags},          // five values
      {"1\n0\n0\n-1\nten\n50\n", tags},     // not a number
      {"0\n0\n0\n-1\n10\n50\n", tags},      // zero pixel width
      {"1\n0\n0\n0\n10\n50\n", tags},       // zero pixel height
      {"1\n0\n0\n-1\nnan\n50\n", tags},     // not finite
      {"", tags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    std::filesystem::copy_file(kImageFixtures + "/gdal-geotiff.tif", dir / "g.tif");
    WriteText(dir / "g.tfw", c.text);
    auto access = Connected(dir / "g.tif");
    ASSERT_NE(access, nullptr);
    ExpectExtent(*access, c.expected);
  }
}

TEST(ImageMapAccessTest, BadWorldFileWithoutTagsGivesOnePixelPerUnit) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "a.png", 40, 30, Solid(1, 2, 3)));
  // Five values are one too few. Had the 2-unit pixel size been kept from them, the box would be
  // 80 x 60 instead of 40 x 30.
  WriteText(dir / "a.pgw", "2 0 0 -2 100");
  auto access = Connected(dir / "a.png");
  ASSERT_NE(access, nullptr);
  ExpectExtent(*access, {0, 0, 40, 30});
}

// Pages of decreasing size: one image per page, all with page 0's extent.
TEST(ImageMapAccessTest, ThreePageTiffSharesPageZerosExtent) {
  TempDir dir;
  ASSERT_TRUE(WriteMultiPageTiff(dir / "p.tif", {400, 200, 100}));
  WriteText(dir / "p.tfw", "0.5 0 0 -0.5 1000 2000");
  auto access = Connected(dir / "p.tif");
  ASSERT_NE(access, nullptr);
  KyObjectSet* set = access->GetObjectSet();
  ASSERT_EQ(set->GetCount(), 3u);
  // Page 0 covers 400 * 0.5 = 200 by 200 * 0.5 = 100 units. Page 1 has half the pixels each way
  // and would cover only 100 x 50 at that pixel size, yet it must report page 0's box.
  ExpectExtent(*access, {1000, 1900, 1200, 2000});
  const int widths[] = {400, 200, 100};
  for (std::uint32_t i = 0; i < 3; ++i) {
    auto* page = static_cast<KyRasterImage*>(set->Find(i));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPage(), static_cast<int>(i));
    EXPECT_TRUE(SameBox(*page->GetExtent(), set->GetBox()));
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_EQ(page->GetWidth(), widths[i]);
    // Nothing unloads the page inside the loop, so by the last round all three pages are held at
    // the same time.
    ASSERT_TRUE(page->Load());
    // Each page has its own pixels: red 40, 80, 120.
    RGBQUAD c;
    ASSERT_TRUE(FreeImage_GetPixelColor(page->GetBitmap(), 0, 0, &c));
    EXPECT_EQ(c.rgbRed, 40 * (i + 1));
  }
  // Pages locked at once go back when the access goes.
  access.reset();
}

TEST(ImageMapAccessTest, RefusesWhatIsNoImageItCanRead) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "ok.png", 8, 8, Solid(1, 2, 3)));
  // The copies keep the bytes of a valid PNG, so what gets them refused is the name, not damaged
  // data.
  std::filesystem::copy_file(dir / "ok.png", dir / "ok.txt");
  std::filesystem::copy_file(dir / "ok.png", dir / "ok.jpeg");
  std::filesystem::copy_file(dir / "ok.png", dir / "png-as.jpg");  // decoded as JPEG: fails
  WriteText(dir / "text.png", "not an image at all\n");
  WriteText(dir / "text.tif", "II*\0 a broken TIFF header");
  WriteText(dir / "empty.bmp", "");
  const char* names[] = {"missing.png", "ok.txt", "ok.jpeg", "png-as.jpg", "text.png", "text.tif", "empty.bmp"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    KyImageMapAccess access(dir / name, nullptr);
    EXPECT_FALSE(access.Connect(nullptr));
  }
  // A single-image ".tif" that is no TIFF has no other reader.
  std::filesystem::copy_file(dir / "ok.png", dir / "png-as.tif");
  KyImageMapAccess tif(dir / "png-as.tif", nullptr);
  EXPECT_FALSE(tif.Connect(nullptr));
}

// The image library must keep libtiff's complaints off standard error: every
// non-TIFF image is first shown to it as a possible multi-page file.
TEST(ImageMapAccessTest, DecodersStayQuiet) {
  TempDir dir;
  ASSERT_TRUE(WriteImage(dir / "a.jpg", 16, 16, Solid(9, 9, 9)));
  WriteText(dir / "b.tif", std::string(64, 'x'));
  // Anything still buffered from before is written out now; otherwise it would land in the capture
  // file and be counted as a complaint.
  std::fflush(stderr);
  // Descriptor 2 itself is redirected, so text written by C code inside the libraries is caught
  // too. The duplicate is what lets the real standard error be put back afterwards.
  const int saved = ::dup(2);
  std::FILE* capture = std::fopen((dir / "stderr.txt").c_str(), "w");
  ::dup2(::fileno(capture), 2);
  {
    // The inner scope destroys both accesses while the capture is still on, so output from their
    // destructors counts as well. The checks are EXPECT, not ASSERT, because an early return would
    // leave standard error redirected.
    KyImageMapAccess a(dir / "a.jpg", nullptr), b(dir / "b.tif", nullptr);
    EXPECT_TRUE(a.Connect(nullptr));
    EXPECT_FALSE(b.Connect(nullptr));
  }
  // Has to come before descriptor 2 is restored: a buffered complaint flushed later would go to
  // the real standard error and the test would pass wrongly.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(capture);
  EXPECT_EQ(std::filesystem::file_size(dir / "stderr.txt"), 0u);
}

// The extent we compute against gdalinfo's: GeoTIFF tags agree exactly; a
// world file's 5th and 6th values name the centre of the first pixel for
// GDAL and the corner for us, so ours lies half a pixel right and down.
std::string RunCommand(const std::string& command) {
  std::string out;
  // A command that cannot be started and one that prints nothing both give an empty string; the
  // exit status is not looked at.
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Reads the two opposite corners from gdalinfo's text. Upper left supplies xmin and ymax, lower
// right xmax and ymin. On false, *e is left as it was.
bool GdalCorners(const std::string& path, Extent* e) {
  const std::string info = RunCommand("gdalinfo '" + path + "' 2>/dev/null");
  double ulx, uly, lrx, lry;
  const auto ul = info.find("Upper Left"), lr = info.find("Lower Right");
  if (ul == std::string::npos || lr == std::string::npos) return false;
  // A blank in the format matches any run of white space, including none, so gdalinfo's column
  // padding does not matter.
  if (std::sscanf(info.c_str() + ul, "Upper Left ( %lf , %lf )", &ulx, &uly) != 2) return false;
  if (std::sscanf(info.c_str() + lr, "Lower Right ( %lf , %lf )", &lrx, &lry) != 2) return false;
  *e = {ulx, lry, lrx, uly};
  return true;
}

TEST(ImageMapAccessTest, ExtentAgainstGdalinfo) {
  if (RunCommand("command -v gdalinfo").empty()) GTEST_SKIP() << "gdal-bin is not installed";
  TempDir dir;
  struct Case {
    std::string image;
    // With 0.5-unit pixels half a pixel is 0.25. GDAL puts the left edge at 999.75 and the top at
    // 2000.25, ours are 1000 and 2000, hence +0.25 and -0.25.
    double halfX, halfY;  // our extent minus GDAL's
  };
  std::vector<Case> cases = {{kImageFixtures + "/gdal-geotiff.tif", 0, 0}};
  for (const char* name : {"w.jpg", "w.png", "w.gif", "w.bmp"}) {
    ASSERT_TRUE(WriteImage(dir / name, 400, 200, Solid(10, 20, 30)));
    std::string world = std::filesystem::path(name).replace_extension().string();
    const std::string ext = std::filesystem::path(name).extension().string();
    // Takes the first and third letters after the dot, ".jpg" giving ".jgw", so it works for
    // three-letter extensions only.
    world += std::string(".") + ext[1] + ext[3] + 'w';
    WriteText(dir / world, "0.5\n0\n0\n-0.5\n1000\n2000\n");
    cases.push_back({dir / name, 0.25, -0.25});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Extent gdal;
    ASSERT_TRUE(GdalCorners(c.image, &gdal));
    auto access = Connected(c.image);
    ASSERT_NE(access, nullptr);
    // The same offset goes on both sides of each axis, as the box is shifted and not resized.
    ExpectExtent(*access, {gdal.xmin + c.halfX, gdal.ymin + c.halfY, gdal.xmax + c.halfX, gdal.ymax + c.halfY});
  }
}

}  // namespace
