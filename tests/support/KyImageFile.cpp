/*
 * Loads image files into a top-down buffer of four bytes per pixel and saves such a buffer as PNG.
 * Both directions set up FreeImage first and then copy row by row, turning the picture over
 * because FreeImage keeps the bottom row first. The PNG reader is the general reader plus a check
 * of the detected format, so another format fails there even though it was decoded.
 */
#include "tests/support/KyImageFile.h"

#include <FreeImage.h>

#include <mutex>

namespace {
void Init() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}
}  // namespace

bool KyReadPng(const std::string& path, KyRgbaImage* image) {
  std::string format;
  return KyReadImage(path, image, &format) && format == "PNG";
}

// image must not be null, while format and bitsPerPixel may be. On failure the outputs can already
// be partly written, so use them only after true.
bool KyReadImage(const std::string& path, KyRgbaImage* image, std::string* format, int* bitsPerPixel) {
  Init();
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) return false;
  FIBITMAP* dib = FreeImage_Load(fif, path.c_str(), 0);
  if (!dib) return false;
  if (format) *format = FreeImage_GetFormatFromFIF(fif);
  if (bitsPerPixel) *bitsPerPixel = static_cast<int>(FreeImage_GetBPP(dib));
  // This has to be asked of the loaded bitmap: after the conversion every picture has 32 bits.
  image->hasAlpha = FreeImage_GetBPP(dib) == 32 || FreeImage_IsTransparent(dib);
  FIBITMAP* conv = FreeImage_ConvertTo32Bits(dib);
  FreeImage_Unload(dib);
  if (!conv) return false;
  image->width = static_cast<int>(FreeImage_GetWidth(conv));
  image->height = static_cast<int>(FreeImage_GetHeight(conv));
  image->bgra.resize(static_cast<size_t>(image->width) * image->height * 4);
  for (int y = 0; y < image->height; ++y) {
    const BYTE* row = FreeImage_GetScanLine(conv, image->height - 1 - y);
    std::uint8_t* out = image->bgra.data() + static_cast<size_t>(y) * image->width * 4;
    for (int x = 0; x < image->width; ++x) {
      out[x * 4 + 0] = row[x * 4 + FI_RGBA_BLUE];
      out[x * 4 + 1] = row[x * 4 + FI_RGBA_GREEN];
      out[x * 4 + 2] = row[x * 4 + FI_RGBA_RED];
      out[x * 4 + 3] = image->hasAlpha ? row[x * 4 + FI_RGBA_ALPHA] : 255;
    }
  }
  FreeImage_Unload(conv);
  return true;
}

// bgra must hold width * height * 4 bytes even without alpha; the fourth byte is then skipped and
// a 24-bit file is written.
bool KyWritePng(const std::string& path, const KyRgbaImage& image) {
  Init();
  const int bpp = image.hasAlpha ? 4 : 3;
  FIBITMAP* dib = FreeImage_Allocate(image.width, image.height, bpp * 8);
  if (!dib) return false;
  for (int y = 0; y < image.height; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, image.height - 1 - y);
    const std::uint8_t* in = image.bgra.data() + static_cast<size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x) {
      row[x * bpp + FI_RGBA_BLUE] = in[x * 4 + 0];
      row[x * bpp + FI_RGBA_GREEN] = in[x * 4 + 1];
      row[x * bpp + FI_RGBA_RED] = in[x * 4 + 2];
      if (bpp == 4) row[x * bpp + FI_RGBA_ALPHA] = in[x * 4 + 3];
    }
  }
  const bool ok = FreeImage_Save(FIF_PNG, dib, path.c_str(), PNG_DEFAULT) != 0;
  FreeImage_Unload(dib);
  return ok;
}
