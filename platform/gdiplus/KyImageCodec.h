// Decoding and encoding of image files through FreeImage (inside the
// platform layer only). Decoded pixels are 32-bit: premultiplied ARGB for
// images with transparency, opaque RGB otherwise.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/KyPixelBuffer.h"
#include "platform/gdiplus/GdiplusTypes.h"

struct KyDecodedImage {
  std::shared_ptr<KyPixelBuffer> pixels;
  Gdiplus::PixelFormat format = 0;
};

// The encoders in the order GetImageEncoders lists them.
enum class KyEncoder { Bmp = 0, Jpeg = 1, Gif = 2, Tiff = 3, Png = 4 };
constexpr int kKyEncoderCount = 5;

Gdiplus::Status KyDecodeImageFile(const std::string& path, KyDecodedImage* out);
Gdiplus::Status KyDecodeImageMemory(const void* data, size_t size, KyDecodedImage* out);
// quality: JPEG 0-100 (75 when negative). Writes a temporary file beside
// path and renames it over path only when everything was written.
Gdiplus::Status KyEncodeImage(const KyPixelBuffer& pixels, KyEncoder encoder, int quality, const std::string& path);
// The encoder of a class id; false when it is none of ours.
bool KyFindEncoder(const CLSID& clsid, KyEncoder* encoder);
