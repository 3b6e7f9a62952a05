/*
 * Allocates or wraps pixel memory and converts runs of pixels between the stored format and
 * premultiplied 32-bit words. Rows are found through the top pointer and a signed stride, so the
 * conversions are the same for top-down and bottom-up memory. ReadPremultiplied and
 * WritePremultiplied hold the format-specific code, and the single-pixel calls build on them,
 * apart from straight-alpha memory, whose words they load and store directly. Nothing here takes
 * the buffer's mutex or checks coordinates: the caller holds the lock and passes ranges inside the
 * buffer.
 */
#include "platform/gdi/KyPixelBuffer.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

// The 32-bit words hold blue in their lowest byte, as the DIB bytes do.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian machine");

namespace {

// Going through memcpy allows any address: 24-bit pixels start at multiples of three bytes, where
// a plain 32-bit access could be misaligned.
inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// An index beyond the palette gives opaque black, so a short or empty palette is not read past its
// end. The result has alpha 255, hence straight and premultiplied form are the same.
inline std::uint32_t FromPalette(const std::vector<RGBQUAD>& palette, unsigned index) {
  if (index >= palette.size()) return 0xFF000000u;
  const RGBQUAD& q = palette[index];
  return 0xFF000000u | (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

}  // namespace

// Adding 127 before dividing by 255 rounds to the nearest value: colour 200 at alpha 128 gives
// (25600 + 127) / 255 = 100. At alpha 0 the colour is lost for good, as the whole word becomes 0.
std::uint32_t KyPremultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

// Adding half the alpha rounds to nearest, but the trip is not exact: 100 at alpha 128 gives
// (25500 + 64) / 128 = 199, where KyPremultiply may have started from 200. A colour above its
// alpha, which valid premultiplied data does not hold, would exceed 255 and spill into the next
// channel, so it is clamped.
std::uint32_t KyUnpremultiply(std::uint32_t pargb) {
  const std::uint32_t a = pargb >> 24;
  if (a == 255) return pargb;
  if (a == 0) return 0;
  auto div = [a](std::uint32_t c) {
    std::uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  return (a << 24) | (div((pargb >> 16) & 0xFF) << 16) | (div((pargb >> 8) & 0xFF) << 8) | div(pargb & 0xFF);
}

KyPixelBuffer::~KyPixelBuffer() { std::free(owned); }

int KyPixelBuffer::BitsPerPixel(KyPixelFormat format) {
  switch (format) {
    case KyPixelFormat::Bgr24:
      return 24;
    case KyPixelFormat::Indexed1:
      return 1;
    case KyPixelFormat::Indexed4:
      return 4;
    case KyPixelFormat::Indexed8:
      return 8;
    case KyPixelFormat::Rgb555:
    case KyPixelFormat::Rgb565:
      return 16;
    default:
      return 32;
  }
}

// Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The width is widened first so the product is not formed in int.
std::ptrdiff_t KyPixelBuffer::RowBytes(KyPixelFormat format, int width) {
  return ((static_cast<std::ptrdiff_t>(width) * BitsPerPixel(format) + 31) / 32) * 4;
}

std::shared_ptr<KyPixelBuffer> KyPixelBuffer::Allocate(KyPixelFormat format, int width, int height, bool bottomUp) {
  if (width <= 0 || height <= 0) return nullptr;
  // The limit is divided by the height instead of multiplying the two sizes, so the test itself
  // cannot overflow.
  const std::ptrdiff_t rowBytes = RowBytes(format, width);
  // The platform's bitmaps stay below 2 GB; so do ours.
  if (rowBytes > std::numeric_limits<std::int32_t>::max() / height) return nullptr;
  // Zeroed memory means that a new buffer with alpha starts fully transparent and an opaque one
  // black.
  void* mem = std::calloc(static_cast<size_t>(rowBytes) * height, 1);
  if (!mem) return nullptr;
  auto buffer = std::make_shared<KyPixelBuffer>();
  buffer->format = format;
  buffer->width = width;
  buffer->height = height;
  buffer->owned = mem;
  auto* base = static_cast<std::uint8_t*>(mem);
  buffer->stride = bottomUp ? -rowBytes : rowBytes;
  // In bottom-up memory the top row is the last one stored. With 3 rows of 16 bytes, top is base +
  // 32 and the stride -16, so Row(2) is base again.
  buffer->top = bottomUp ? base + (height - 1) * rowBytes : base;
  return buffer;
}

// The owned pointer stays null, so the destructor frees nothing and the caller's memory must
// outlive the buffer. The stride is taken as given, negative for bottom-up memory.
std::shared_ptr<KyPixelBuffer> KyPixelBuffer::Wrap(KyPixelFormat format, int width, int height, std::uint8_t* top,
                                                   std::ptrdiff_t stride) {
  if (width <= 0 || height <= 0 || !top) return nullptr;
  auto buffer = std::make_shared<KyPixelBuffer>();
  buffer->format = format;
  buffer->width = width;
  buffer->height = height;
  buffer->top = top;
  buffer->stride = stride;
  return buffer;
}

void KyPixelBuffer::ReadPremultiplied(int x, int y, int n, std::uint32_t* out) const {
  const std::uint8_t* row = Row(y);
  switch (format) {
    case KyPixelFormat::Bgr24: {
      // Four bytes at a time (the fourth masked off); the last pixel byte by
      // byte so the read never passes the end of the memory.
      const std::uint8_t* p = row + x * 3;
      int i = 0;
      // Four pixels from three words.
      for (; i + 4 <= n; i += 4, p += 12) {
        // Twelve bytes hold four pixels. The top byte of w0 is pixel 1's blue and the low half of
        // w1 its green and red; the stray byte that lands in the alpha position is covered by the
        // OR with 0xFF000000.
        const std::uint32_t w0 = Load32(p), w1 = Load32(p + 4), w2 = Load32(p + 8);
        out[i] = w0 | 0xFF000000u;
        out[i + 1] = (w0 >> 24) | (w1 << 8) | 0xFF000000u;
        out[i + 2] = (w1 >> 16) | (w2 << 16) | 0xFF000000u;
        out[i + 3] = (w2 >> 8) | 0xFF000000u;
      }
      // With n = 6, the block loop takes four pixels, this loop one and the byte loop the last.
      for (; i + 1 < n; ++i, p += 3) out[i] = (Load32(p) & 0x00FFFFFFu) | 0xFF000000u;
      for (; i < n; ++i, p += 3) out[i] = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      break;
    }
    case KyPixelFormat::Bgrx32: {
      const std::uint8_t* p = row + x * 4;
      for (int i = 0; i < n; ++i, p += 4) out[i] = Load32(p) | 0xFF000000u;
      break;
    }
    case KyPixelFormat::Pargb32:
      std::memcpy(out, row + x * 4, static_cast<size_t>(n) * 4);
      break;
    case KyPixelFormat::Argb32: {
      const std::uint8_t* p = row + x * 4;
      for (int i = 0; i < n; ++i, p += 4) out[i] = KyPremultiply(Load32(p));
      break;
    }
    case KyPixelFormat::Indexed8:
      for (int i = 0; i < n; ++i) out[i] = FromPalette(palette, row[x + i]);
      break;
    case KyPixelFormat::Indexed4:
      for (int i = 0; i < n; ++i) {
        const int xi = x + i;
        const unsigned b = row[xi / 2];
        // The left pixel of a pair sits in the high half of the byte: x = 5 reads the low half of
        // byte 2.
        out[i] = FromPalette(palette, (xi & 1) ? (b & 0x0F) : (b >> 4));
      }
      break;
    case KyPixelFormat::Indexed1:
      for (int i = 0; i < n; ++i) {
        const int xi = x + i;
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        out[i] = FromPalette(palette, (row[xi / 8] >> (7 - (xi & 7))) & 1);
      }
      break;
    case KyPixelFormat::Rgb555:
    case KyPixelFormat::Rgb565: {
      const bool g6 = format == KyPixelFormat::Rgb565;
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = row + (x + i) * 2;
        const unsigned v = p[0] | (p[1] << 8);
        unsigned r, g, b;
        if (g6) {
          r = (v >> 11) & 31;
          g = (v >> 5) & 63;
          b = v & 31;
          // Repeating the top bits in the low ones stretches the range fully: 63 becomes 252 | 3 =
          // 255, where a bare shift would stop at 252. The five-bit channels do the same, 31
          // becoming 248 | 7 = 255.
          g = (g << 2) | (g >> 4);
        } else {
          r = (v >> 10) & 31;
          g = (v >> 5) & 31;
          b = v & 31;
          g = (g << 3) | (g >> 2);
        }
        r = (r << 3) | (r >> 2);
        b = (b << 3) | (b >> 2);
        out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
      break;
    }
  }
}

void KyPixelBuffer::WritePremultiplied(int x, int y, int n, const std::uint32_t* in) {
  std::uint8_t* row = Row(y);
  switch (format) {
    case KyPixelFormat::Bgr24: {
      // Each four-byte store is overwritten in its fourth byte by the next
      // pixel; the last pixel is stored byte by byte.
      std::uint8_t* p = row + x * 3;
      int i = 0;
      for (; i + 4 <= n; i += 4, p += 12) {
        const std::uint32_t a = in[i], b = in[i + 1], c = in[i + 2], d = in[i + 3];
        // Packs four pixels into exactly twelve bytes. The shifts and masks drop each alpha, so no
        // byte beyond the fourth pixel is touched.
        Store32(p, (a & 0x00FFFFFFu) | (b << 24));
        Store32(p + 4, ((b >> 8) & 0xFFFFu) | (c << 16));
        Store32(p + 8, ((c >> 16) & 0xFFu) | (d << 8));
      }
      for (; i + 1 < n; ++i, p += 3) Store32(p, in[i]);
      for (; i < n; ++i, p += 3) {
        const std::uint32_t v = in[i];
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
      }
      break;
    }
    case KyPixelFormat::Bgrx32:
    case KyPixelFormat::Pargb32:
      // For Bgrx32 the incoming alpha lands in the unused byte; ReadPremultiplied sets that byte
      // to 255 again on the way out.
      std::memcpy(row + x * 4, in, static_cast<size_t>(n) * 4);
      break;
    case KyPixelFormat::Argb32: {
      std::uint8_t* p = row + x * 4;
      for (int i = 0; i < n; ++i, p += 4) Store32(p, KyUnpremultiply(in[i]));
      break;
    }
    default:
      break;  // read-only formats
  }
}

std::uint32_t KyPixelBuffer::GetArgb(int x, int y) const {
  std::uint32_t v;
  ReadPremultiplied(x, y, 1, &v);
  // The stored word is returned as it is, because premultiplying and dividing again would round
  // the colours and lose them entirely at alpha 0.
  if (format == KyPixelFormat::Argb32) return Load32(Row(y) + x * 4);
  return KyUnpremultiply(v);
}

void KyPixelBuffer::SetArgb(int x, int y, std::uint32_t argb) {
  if (format == KyPixelFormat::Argb32) {
    Store32(Row(y) + x * 4, argb);
    return;
  }
  // Opaque formats take the colour unscaled with alpha 255, so a translucent argb is not darkened
  // or blended. On read-only formats the write below does nothing.
  const std::uint32_t v = HasAlpha() ? KyPremultiply(argb) : (argb | 0xFF000000u);
  WritePremultiplied(x, y, 1, &v);
}
