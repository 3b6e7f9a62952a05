/*
 * Compares rendered pixels with stored PNG references and pins the fonts that make such renderings
 * repeatable. A view is first copied into a tightly packed image, whatever its stride or depth;
 * then it either becomes the new reference or is checked pixel by pixel. On a mismatch the actual
 * picture and a difference picture go to the build folder, and the failure message names them.
 */
#include "tests/support/KyVisualTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/gdiplus/KyFontConfig.h"
#include "tests/support/KyImageFile.h"

namespace {

std::string ReferencePath(const std::string& name, int w, int h) {
  return std::string(KY_SOURCE_DIR) + "/tests/visual/reference/" + name + "-" + std::to_string(w) + "x" +
         std::to_string(h) + ".png";
}

// mkdir makes one level at a time, so the parents come first; a folder that already exists is no
// problem, as the results are ignored.
std::string OutputDir() {
  const std::string dir = std::string(KY_BINARY_DIR) + "/tests/visual/output";
  ::mkdir((std::string(KY_BINARY_DIR) + "/tests").c_str(), 0755);
  ::mkdir((std::string(KY_BINARY_DIR) + "/tests/visual").c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

KyRgbaImage ToImage(const KyPixelView& v) {
  KyRgbaImage img;
  img.width = v.width;
  img.height = v.height;
  img.hasAlpha = v.hasAlpha;
  img.bgra.resize(static_cast<size_t>(v.width) * v.height * 4);
  for (int y = 0; y < v.height; ++y) {
    const std::uint8_t* row = v.top + y * v.stride;
    for (int x = 0; x < v.width; ++x) {
      std::uint8_t* out = img.bgra.data() + (static_cast<size_t>(y) * v.width + x) * 4;
      const std::uint8_t* in = row + x * v.bytesPerPixel;
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = v.hasAlpha ? in[3] : 255;
    }
  }
  return img;
}

// Remembers the last configuration loaded, so repeated calls cost nothing while switching between
// the two loads again. A failed load leaves the memory unchanged.
bool Pin(const char* path) {
  static std::string pinned;
  if (pinned == path) return true;
  if (!KyFontConfig::LoadFile(path)) return false;
  pinned = path;
  return true;
}

}  // namespace

// Expects bottom-up rows padded to four bytes. At 10 pixels of 24 bits, (240 + 31) / 32 * 4 gives
// 32 bytes for 30 used. The view starts at the last row in memory, which is the top of the
// picture, and steps back with a negative stride.
KyPixelView KyViewOfDib(const void* bits, int width, int height, int bitsPerPixel) {
  KyPixelView v;
  v.width = width;
  v.height = height;
  v.bytesPerPixel = bitsPerPixel / 8;
  const std::ptrdiff_t rowBytes = ((static_cast<std::ptrdiff_t>(width) * bitsPerPixel + 31) / 32) * 4;
  v.top = static_cast<const std::uint8_t*>(bits) + (height - 1) * rowBytes;
  v.stride = -rowBytes;
  return v;
}

void KyPinTestFonts() { ASSERT_TRUE(Pin(KY_TEST_FONTS_CONF)) << "cannot load " << KY_TEST_FONTS_CONF; }

void KyPinTestFontsWithoutDotum() {
  ASSERT_TRUE(Pin(KY_TEST_FONTS_PLAIN_CONF)) << "cannot load " << KY_TEST_FONTS_PLAIN_CONF;
}

::testing::AssertionResult KyMatchesReference(const std::string& name, const KyPixelView& view, int tolerance) {
  const KyRgbaImage actual = ToImage(view);
  const std::string reference = ReferencePath(name, view.width, view.height);
  const char* bless = std::getenv("KY_BLESS");
  if (bless && std::string(bless) == "1") {
    if (!KyWritePng(reference, actual)) return ::testing::AssertionFailure() << "cannot write " << reference;
    std::printf("blessed %s\n", reference.c_str());
    return ::testing::AssertionSuccess();
  }
  KyRgbaImage expected;
  const std::string actualPath =
      OutputDir() + "/" + name + "-" + std::to_string(view.width) + "x" + std::to_string(view.height) + ".actual.png";
  if (!KyReadPng(reference, &expected)) {
    KyWritePng(actualPath, actual);
    return ::testing::AssertionFailure() << "no reference " << reference << " (actual written to " << actualPath
                                         << "; look at it, then run with KY_BLESS=1)";
  }
  // The loop below indexes both buffers by the size of the actual one, so unequal sizes must stop
  // here.
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << "reference " << reference << " is " << expected.width << "x"
                                         << expected.height;
  KyRgbaImage diff = actual;
  long differing = 0;
  int worst = 0;
  const int channels = view.hasAlpha ? 4 : 3;
  for (size_t i = 0; i < actual.bgra.size(); i += 4) {
    int delta = 0;
    // A pixel counts by its worst channel, not by a sum; alpha takes part only when the view has
    // it.
    for (int c = 0; c < channels; ++c) delta = std::max(delta, std::abs(actual.bgra[i + c] - expected.bgra[i + c]));
    worst = std::max(worst, delta);
    if (delta > tolerance) {
      ++differing;
      diff.bgra[i] = 0;
      diff.bgra[i + 1] = 0;
      diff.bgra[i + 2] = 255;
      diff.bgra[i + 3] = 255;
    } else {
      // Matching pixels fade to a pale copy, 0 becoming 192 and 255 staying 255, so the red ones
      // stand out.
      for (int c = 0; c < 3; ++c) diff.bgra[i + c] = static_cast<std::uint8_t>(192 + actual.bgra[i + c] / 4);
      diff.bgra[i + 3] = 255;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  diff.hasAlpha = false;
  // 11 is the length of ".actual.png", so both files share the same stem.
  const std::string diffPath = actualPath.substr(0, actualPath.size() - 11) + ".diff.png";
  KyWritePng(actualPath, actual);
  KyWritePng(diffPath, diff);
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                       << " (largest " << worst << ")\n  actual: " << actualPath
                                       << "\n  diff:   " << diffPath << "\n  reference: " << reference;
}
