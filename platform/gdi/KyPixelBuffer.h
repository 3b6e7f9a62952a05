// Pixel memory shared by GDI bitmaps, DIB sections and GDI+ images (inside
// the platform layer only). Row 0 is the top row; the stride is negative
// for bottom-up memory. The conversions go through premultiplied ARGB in
// native 32-bit words (cairo's ARGB32 layout), the one form the drawing code
// works in.
//
// Threading: one thread may draw into a buffer while another copies out of
// it (the renderer's map image is presented while it is drawn). Every
// drawing call and every blit holds the buffer's mutex while it touches the
// pixels (band workers share it, each in its own rows), so a copy shows the
// picture as far as drawn, never a torn pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/KyPixelMutex.h"
#include "platform/gdi/WinGdi.h"

enum class KyPixelFormat {
  Bgr24,    // 3 bytes blue, green, red (24-bit DIBs); opaque
  Bgrx32,   // 32-bit word 0x??RRGGBB (32-bit DIBs, cairo RGB24); opaque
  Pargb32,  // 32-bit word 0xAARRGGBB premultiplied (cairo ARGB32)
  Argb32,   // 32-bit word 0xAARRGGBB straight alpha (wrapped memory only)
  Indexed1,
  Indexed4,
  Indexed8,
  Rgb555,
  Rgb565,
};

struct KyPixelBuffer {
  KyPixelFormat format = KyPixelFormat::Bgrx32;
  int width = 0;
  int height = 0;
  std::uint8_t* top = nullptr;   // first byte of the top row
  std::ptrdiff_t stride = 0;     // bytes from a row to the one below it
  std::vector<RGBQUAD> palette;  // indexed formats
  void* owned = nullptr;         // freed with the buffer; null for wrapped memory
  mutable KyPixelMutex mutex;    // held while a drawing call or a blit touches the pixels (see KyPixelMutex)

  KyPixelBuffer() = default;
  ~KyPixelBuffer();
  KyPixelBuffer(const KyPixelBuffer&) = delete;
  KyPixelBuffer& operator=(const KyPixelBuffer&) = delete;

  // Zeroed memory, rows padded to 4 bytes. Null when the size is not
  // positive, too large, or the memory cannot be had.
  static std::shared_ptr<KyPixelBuffer> Allocate(KyPixelFormat format, int width, int height, bool bottomUp);
  static std::shared_ptr<KyPixelBuffer> Wrap(KyPixelFormat format, int width, int height, std::uint8_t* top,
                                             std::ptrdiff_t stride);
  static int BitsPerPixel(KyPixelFormat format);
  static std::ptrdiff_t RowBytes(KyPixelFormat format, int width);  // padded to 4 bytes

  std::uint8_t* Row(int y) const { return top + y * stride; }
  std::uint8_t* LowestAddress() const { return stride < 0 ? top + (height - 1) * stride : top; }
  bool IsBottomUp() const { return stride < 0; }
  // Formats cairo draws into directly.
  bool IsCairoNative() const { return format == KyPixelFormat::Bgrx32 || format == KyPixelFormat::Pargb32; }
  // Formats drawing may write (the rest are read-only sources).
  bool IsWritable() const { return format <= KyPixelFormat::Argb32; }
  bool HasAlpha() const { return format == KyPixelFormat::Pargb32 || format == KyPixelFormat::Argb32; }

  // n pixels of row y from x as premultiplied ARGB words (opaque formats
  // give alpha 255). The range must lie inside the buffer.
  void ReadPremultiplied(int x, int y, int n, std::uint32_t* out) const;
  // The reverse for writable formats; opaque formats drop the alpha.
  void WritePremultiplied(int x, int y, int n, const std::uint32_t* in);
  // Straight ARGB of one pixel, and its reverse (writable formats).
  std::uint32_t GetArgb(int x, int y) const;
  void SetArgb(int x, int y, std::uint32_t argb);
};

std::uint32_t KyPremultiply(std::uint32_t argb);
std::uint32_t KyUnpremultiply(std::uint32_t pargb);
