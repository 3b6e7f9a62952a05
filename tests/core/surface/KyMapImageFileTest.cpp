/*
 * Saves regions of a painted 24-bit memory bitmap as image files and checks what lands on disk.
 * The fixture gives each test a fresh folder and bitmap; a test calls SaveDcRegionToFile, reads
 * the result back with KyReadImage and compares it with the bitmap through At. Formats are
 * numbered 0 BMP, 1 JPEG, 2 PNG and 3 GIF, and the last argument matters to JPEG alone. The
 * failure tests look at the folder afterwards as well as at the return value, because a failed
 * save must leave the old file whole and no temporary file beside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/surface/KyMapImageFile.h"
#include "core/surface/KyMemoryBitmap.h"
#include "tests/support/KyImageFile.h"
#include "tests/support/KySmallDisk.h"

namespace fs = std::filesystem;

namespace {

class KyMapImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/kymapimage-XXXXXX";
    dir_ = mkdtemp(pattern);
    // A 24-bit map image of few colours: stripes and a gradient row.
    ASSERT_TRUE(map_.Resize(nullptr, 37, 21));
    // Two flat colours plus x * 7 for x from 12 to 36 make 27 colours, which fit a GIF palette
    // without loss. The red byte peaks at 36 * 7 = 252, so it never spills out of its 8 bits.
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 37; ++x) Set(x, y, x < 12 ? 0xC83214 : y < 10 ? 0x1E64B4 : ((x * 7) << 16) | 0x00AA00);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Set(int x, int y, unsigned rgb) {
    // Rows are stored bottom-up, so y = 0 is memory row 20. Each row is 37 * 3 = 111 bytes padded
    // to 112, which is why the stride is used and not the width. The height of 21 is built into
    // the 20 - y here and in At; change them together with SetUp.
    BYTE* p = static_cast<BYTE*>(map_.GetBits()) + (20 - y) * map_.GetStride() + x * 3;
    // Bytes go blue, green, red. The masks also drop whatever a caller's value holds above 24
    // bits.
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
  }
  unsigned At(int x, int y) const {
    const BYTE* p = static_cast<const BYTE*>(map_.GetBits()) + (20 - y) * map_.GetStride() + x * 3;
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Every pixel of a read-back image equals the map's, offset by (dx, dy).
  void ExpectSamePixels(const KyRgbaImage& img, int dx = 0, int dy = 0) {
    // The read-back image is top-down with 4 bytes per pixel and no row padding, unlike the
    // bitmap. The fourth byte is not compared. ASSERT_EQ leaves only this helper at the first
    // mismatch, so a broken image gives one message and the calling test goes on.
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = img.bgra.data() + (static_cast<size_t>(y) * img.width + x) * 4;
        const unsigned rgb = (p[2] << 16) | (p[1] << 8) | p[0];
        ASSERT_EQ(rgb, At(x + dx, y + dy)) << x << "," << y;
      }
  }

  std::string dir_;
  KyMemoryBitmap map_{24};
};

// The result is the encoder's index, or -1 when no type matches. The comparison is case-sensitive,
// so image/PNG finds nothing, and BMP is expected at index 0, which is why success is tested as >=
// 0 and not as non-zero.
TEST_F(KyMapImageFileTest, FindsEncodersByExactMimeType) {
  CLSID png{}, jpeg{};
  EXPECT_GE(GetImageEncoderClsid(u"image/png", &png), 0);
  EXPECT_GE(GetImageEncoderClsid(u"image/jpeg", &jpeg), 0);
  EXPECT_FALSE(png == jpeg);
  CLSID none{};
  EXPECT_EQ(GetImageEncoderClsid(u"image/PNG", &none), -1);
  EXPECT_EQ(GetImageEncoderClsid(u"image/webp", &none), -1);
  EXPECT_EQ(GetImageEncoderClsid(u"image/bmp", &none), 0);
}

TEST_F(KyMapImageFileTest, EachFormatIsWrittenAndReadsBackAtTheSameSize) {
  struct Row {
    int format;
    const char* file;
    const char* fiFormat;
    // JPEG is lossy, so its row is checked for format and size but not for pixels.
    bool exact;  // lossless for this image (GIF: it has fewer than 256 colours)
  };
  const Row rows[] = {{0, "map.bmp", "BMP", true},
                      {1, "map.jpg", "JPEG", false},
                      {2, "map.png", "PNG", true},
                      {3, "map.gif", "GIF", true}};
  for (const Row& r : rows) {
    const std::string path = Path(r.file);
    ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), r.format, 0, 0, 37, 21, 90)) << r.file;
    KyRgbaImage img;
    std::string format;
    int bpp = 0;
    ASSERT_TRUE(KyReadImage(path, &img, &format, &bpp)) << r.file;
    EXPECT_EQ(format, r.fiFormat);
    EXPECT_EQ(img.width, 37);
    EXPECT_EQ(img.height, 21);
    if (r.format == 3) {
      EXPECT_EQ(bpp, 8);  // quantised to 8 bits
    }
    if (r.exact) ExpectSamePixels(img);
  }
}

TEST_F(KyMapImageFileTest, JpegQualityReachesTheEncoder) {
  // The gradient part compresses worse at high quality.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 37; ++x) Set(x, y, ((x * 37 + y * 91) % 256) * 0x010203);
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), Path("low.jpg").c_str(), 1, 0, 0, 37, 21, 5));
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), Path("high.jpg").c_str(), 1, 0, 0, 37, 21, 100));
  EXPECT_LT(fs::file_size(Path("low.jpg")), fs::file_size(Path("high.jpg")));
  // The other formats ignore the quality argument, whatever it holds.
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), Path("a.png").c_str(), 2, 0, 0, 37, 21, 0xFFFFFFFFu));
}

TEST_F(KyMapImageFileTest, SavesAPartClippedToTheImage) {
  // The region is given as left, top, width, height. The offsets passed to ExpectSamePixels below
  // must equal left and top, as pixel (0, 0) of the file is (5, 3) of the map.
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), Path("part.png").c_str(), 2, 5, 3, 10, 8, 0));
  KyRgbaImage img;
  ASSERT_TRUE(KyReadImage(Path("part.png"), &img));
  EXPECT_EQ(img.width, 10);
  EXPECT_EQ(img.height, 8);
  ExpectSamePixels(img, 5, 3);
  // Reaching past the right and bottom edges keeps what lies inside.
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), Path("edge.png").c_str(), 2, 30, 15, 100, 100, 0));
  ASSERT_TRUE(KyReadImage(Path("edge.png"), &img));
  // 37 - 30 = 7 columns and 21 - 15 = 6 rows lie inside the map, so the file shrinks to the
  // overlap and is not padded to 100 x 100.
  EXPECT_EQ(img.width, 7);
  EXPECT_EQ(img.height, 6);
  ExpectSamePixels(img, 30, 15);
}

TEST_F(KyMapImageFileTest, NamesInTheAnsiCodePageNameTheSameFile) {
  // The engine's 8-bit text (UTF-8 here) goes to UTF-16 and back unchanged.
  const std::string path = Path("지도 map.png");
  ASSERT_TRUE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 0, 0, 37, 21, 0));
  EXPECT_TRUE(fs::exists(fs::u8path(path)));
}

TEST_F(KyMapImageFileTest, RefusedRequestsCreateNothing) {
  const std::string path = Path("refused.png");
  // One past the last format and one below the first; then a zero width, a negative height, a
  // region with no overlap and a null device context.
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 4, 0, 0, 37, 21, 0));
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), -1, 0, 0, 37, 21, 0));
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 0, 0, 0, 21, 0));
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 0, 0, 37, -5, 0));
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 100, 100, 10, 10, 0));  // outside
  EXPECT_FALSE(SaveDcRegionToFile(nullptr, path.c_str(), 2, 0, 0, 37, 21, 0));
  // The name is 264 bytes long, above the 255 that common Linux file systems accept for one name.
  const std::string longPath = dir_ + "/" + std::string(260, 'a') + ".png";
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), longPath.c_str(), 2, 0, 0, 37, 21, 0));
  // A single check at the end covers every refusal above, since a file left by one of them would
  // still be there.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(KyMapImageFileTest, AMissingFolderFailsCleanly) {
  const std::string path = Path("no/such/folder/map.png");
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 0, 0, 37, 21, 0));
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(KyMapImageFileTest, AFailedSaveKeepsTheExistingFile) {
  const std::string path = Path("kept.jpg");
  { std::ofstream(path) << "the previous map"; }
  // A read-only folder: the temporary file cannot be made.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  // The result is only stored here. Write permission has to come back before anything can leave
  // the test, or TearDown could not delete the folder.
  const bool saved = SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 1, 0, 0, 37, 21, 75);
  ::chmod(dir_.c_str(), 0755);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  EXPECT_FALSE(saved);
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "the previous map");
  // One entry means the old file alone, without a leftover temporary one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(KyMapImageFileTest, AFailedRenameLeavesNoTemporaryFile) {
  // The encoded file is complete but cannot replace the target (a folder).
  const std::string path = Path("taken.png");
  // A file cannot be renamed over a folder, so the save fails at its last step, after encoding has
  // succeeded.
  fs::create_directory(path);
  { std::ofstream(path + "/inside") << "kept"; }
  EXPECT_FALSE(SaveDcRegionToFile(map_.GetMemDC(), path.c_str(), 2, 0, 0, 37, 21, 0));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(fs::exists(path + "/inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A full or read-only disk under a save: every format reports the failure and
// leaves the old file as it was, with no temporary file beside it.
TEST_F(KyMapImageFileTest, AFullOrReadOnlyDiskKeepsTheOldFile) {
  // 256 KiB holds the largest file here, a BMP with 900 * 200 = 180000 bytes of pixels, so the
  // saves fail because of Fill or the read-only state and not because the disk is too small.
  kytest::KySmallDisk disk(256 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << disk.Reason();
  // Large enough that the encoders write past stdio's buffer; noisy so PNG cannot shrink it away.
  KyMemoryBitmap big(24);
  ASSERT_TRUE(big.Resize(nullptr, 300, 200));
  auto* bits = static_cast<BYTE*>(big.GetBits());
  // The unsigned multiplication wraps modulo 2^32, which is well defined; the shift takes middle
  // bits that vary strongly from byte to byte.
  for (int i = 0; i < big.GetStride() * 200; ++i) bits[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  const char* names[] = {"map.bmp", "map.jpg", "map.png", "map.gif"};
  auto readAll = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const bool readOnly : {false, true}) {
    for (int format = 0; format < 4; ++format) {
      SCOPED_TRACE(std::string(names[format]) + (readOnly ? " on a read-only disk" : " on a full disk"));
      const std::string path = disk / names[format];
      { std::ofstream(path) << "the previous map"; }
      if (readOnly) {
        ASSERT_TRUE(disk.SetReadOnly(true));
      } else {
        ASSERT_TRUE(disk.Fill());
      }
      // The small map has 112 * 21 = 2352 bytes of pixels, which can sit in a buffer until the
      // file is flushed or closed. Saving both sizes covers errors that show up during writing and
      // errors that show up only at the end.
      for (HDC dc : {big.GetMemDC(), map_.GetMemDC()}) {
        const int w = dc == big.GetMemDC() ? 300 : 37, h = dc == big.GetMemDC() ? 200 : 21;
        EXPECT_FALSE(SaveDcRegionToFile(dc, path.c_str(), format, 0, 0, w, h, 90));
        EXPECT_EQ(readAll(path), "the previous map");
      }
      // The disk is made usable again before the listing and the removal below: fs::remove needs a
      // writable disk, and the next format starts by writing its own old file.
      if (readOnly) {
        ASSERT_TRUE(disk.SetReadOnly(false));
      } else {
        disk.Unfill();
      }
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(disk.Path())) left.push_back(e.path().filename().string());
      // Comparing the whole list catches both a lost old file and an extra temporary one, whatever
      // its name.
      EXPECT_EQ(left, std::vector<std::string>{names[format]});
      fs::remove(path);
    }
  }
  // With room again the same save succeeds.
  EXPECT_TRUE(SaveDcRegionToFile(big.GetMemDC(), (disk / "map.png").c_str(), 2, 0, 0, 300, 200, 0));
}

}  // namespace
