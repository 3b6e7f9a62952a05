// Visual test harness. A case draws into pixels through the real drawing
// path and compares them with tests/visual/reference/<name>-<W>x<H>.png: a
// pixel differs when one of its channels differs by more than the case's
// tolerance (0 for geometry; text cases say why they allow more). On a
// difference the actual image and a diff image (differing pixels red over a
// faded copy) are written under <build>/tests/visual/output/ and their paths
// printed. KY_BLESS=1 in the environment writes the references instead.
//
// Text cases call KyPinTestFonts first, so only the fonts the tests install
// (fonts-dejavu-core, fonts-nanum) are seen, whatever else the machine has.
// Sanitizer builds: tests/support/lsan.supp silences fontconfig's
// configuration, which lives until the process ends.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct KyPixelView {
  int width = 0;
  int height = 0;
  const std::uint8_t* top = nullptr;  // first byte of the top row
  std::ptrdiff_t stride = 0;          // bytes to the row below (negative for bottom-up memory)
  int bytesPerPixel = 4;              // 3: blue, green, red; 4: blue, green, red, fourth byte
  bool hasAlpha = false;              // the fourth byte is alpha and is compared
};

// A bottom-up DIB of 24 or 32 bits per pixel (the fourth byte not compared).
KyPixelView KyViewOfDib(const void* bits, int width, int height, int bitsPerPixel);

// The test fonts: DejaVu Sans, Serif and Mono (core) and NanumGothic, which
// also answers to the family name "돋움" so the fallback of the drawing
// surface has its second family.
void KyPinTestFonts();
// The same fonts without the "돋움" name.
void KyPinTestFontsWithoutDotum();

::testing::AssertionResult KyMatchesReference(const std::string& name, const KyPixelView& image, int tolerance);
