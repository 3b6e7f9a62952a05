// Small images written by the tests themselves with FreeImage: single images
// in each format, multi-page TIFFs and world files, plus the GeoTIFF that
// GDAL wrote once (fixtures/gdal-geotiff.tif).
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/KyFreeImageInclude.h"

namespace kytest {

inline const std::string kImageFixtures = KY_SOURCE_DIR "/tests/core/data/image/fixtures";

// Blue, green, red of the pixel at column x, row y (row 0 the top).
using PixelFn = std::function<void(int x, int y, BYTE* b, BYTE* g, BYTE* r)>;

inline PixelFn Solid(BYTE r, BYTE g, BYTE b) {
  return [=](int, int, BYTE* pb, BYTE* pg, BYTE* pr) {
    *pb = b;
    *pg = g;
    *pr = r;
  };
}

// A 24-bit bitmap; the caller unloads it.
inline FIBITMAP* MakeBitmap(int w, int h, const PixelFn& pixel) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, h - 1 - y);
    for (int x = 0; x < w; ++x)
      pixel(x, y, &row[x * 3 + FI_RGBA_BLUE], &row[x * 3 + FI_RGBA_GREEN], &row[x * 3 + FI_RGBA_RED]);
  }
  return dib;
}

// Writes a single image; the format follows the extension (".jpg" at the
// best quality, ".gif" through an 8-bit palette).
inline bool WriteImage(const std::string& path, int w, int h, const PixelFn& pixel) {
  FIBITMAP* dib = MakeBitmap(w, h, pixel);
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(path.c_str());
  bool ok = false;
  if (fif == FIF_GIF) {
    FIBITMAP* indexed = FreeImage_ColorQuantize(dib, FIQ_WUQUANT);
    ok = indexed && FreeImage_Save(FIF_GIF, indexed, path.c_str(), 0);
    if (indexed) FreeImage_Unload(indexed);
  } else {
    ok = FreeImage_Save(fif, dib, path.c_str(), fif == FIF_JPEG ? JPEG_QUALITYSUPERB : 0);
  }
  FreeImage_Unload(dib);
  return ok;
}

// A TIFF with one page per width (each w x w/2 pixels), page i in colour i of colours.
inline bool WriteMultiPageTiff(const std::string& path, const std::vector<int>& widths) {
  FIMULTIBITMAP* m = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, FALSE, 0);
  if (!m) return false;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    FIBITMAP* page = MakeBitmap(widths[i], widths[i] / 2, Solid(static_cast<BYTE>(40 * (i + 1)), 0, 0));
    FreeImage_AppendPage(m, page);
    FreeImage_Unload(page);
  }
  return FreeImage_CloseMultiBitmap(m, 0);
}

inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace kytest
