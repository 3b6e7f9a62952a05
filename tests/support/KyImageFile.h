// Image files for the test harness, through FreeImage directly so that
// checks do not depend on the codecs under test. Pixels are 8-bit blue,
// green, red and alpha, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KyRgbaImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> bgra;  // 4 bytes per pixel, top row first; alpha 255 when !hasAlpha
};

// Any format FreeImage reads; format receives its name ("PNG", "JPEG", "BMP",
// "GIF"...) and bitsPerPixel the file's depth.
bool KyReadImage(const std::string& path, KyRgbaImage* image, std::string* format = nullptr,
                 int* bitsPerPixel = nullptr);
bool KyReadPng(const std::string& path, KyRgbaImage* image);
bool KyWritePng(const std::string& path, const KyRgbaImage& image);
