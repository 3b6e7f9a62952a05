#include "platform/gdiplus/KyImageCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <zlib.h>

#include "platform/gdiplus/KyFreeImageInclude.h"

using namespace Gdiplus;

namespace {

void QuietOutput(FREE_IMAGE_FORMAT, const char*) {}

// A file FreeImage writes through, remembering whether any write or seek
// failed: FreeImage's own file writer ignores short writes (the PNG codec
// reports success on a full disk), so the result alone cannot be trusted.
struct CheckedFile {
  std::FILE* fp;
  bool failed;
};

unsigned DLL_CALLCONV CheckedWrite(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* f = static_cast<CheckedFile*>(handle);
  const std::size_t n = std::fwrite(buffer, size, count, f->fp);
  if (n != count) f->failed = true;
  return static_cast<unsigned>(n);
}

unsigned DLL_CALLCONV NoRead(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV CheckedSeek(fi_handle handle, long offset, int origin) {
  auto* f = static_cast<CheckedFile*>(handle);
  const int r = std::fseek(f->fp, offset, origin);
  if (r != 0) f->failed = true;
  return r;
}

long DLL_CALLCONV CheckedTell(fi_handle handle) { return std::ftell(static_cast<CheckedFile*>(handle)->fp); }

// Opens a new file at path for a checked write; null when it cannot be made.
bool OpenChecked(const std::string& path, CheckedFile* file) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  *file = CheckedFile{::fdopen(fd, "wb"), false};
  if (!file->fp) {
    ::close(fd);
    return false;
  }
  return true;
}

// True only when every write, the flush to the disk and the close succeeded.
bool CloseChecked(CheckedFile& file, bool ok) {
  ok = !file.failed && ok;
  ok = std::fflush(file.fp) == 0 && ok;
  ok = ::fsync(::fileno(file.fp)) == 0 && ok;
  ok = std::fclose(file.fp) == 0 && ok;
  return ok;
}

// Encodes dib into a new file at path: true only when every write, the flush
// to the disk and the close succeeded. On false the caller removes the file.
bool SaveChecked(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const std::string& path, int flags) {
  CheckedFile file{};
  if (!OpenChecked(path, &file)) return false;
  FreeImageIO io{NoRead, CheckedWrite, CheckedSeek, CheckedTell};
  return CloseChecked(file, FreeImage_SaveToHandle(fif, dib, &io, &file, flags) != FALSE);
}

void PutBigEndian(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

void WriteChunk(CheckedFile& file, const char type[4], const std::uint8_t* data, std::uint32_t size) {
  std::uint8_t head[8];
  PutBigEndian(head, size);
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, head + 4, 4);
  if (size) crc = crc32(crc, data, size);
  std::uint8_t tail[4];
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  CheckedWrite(head, 1, 8, &file);
  if (size) CheckedWrite(const_cast<std::uint8_t*>(data), 1, size, &file);
  CheckedWrite(tail, 1, 4, &file);
}

// PNG rows of pixels [y0, y1) (filter byte 0, then RGB or straight RGBA)
// deflated at zlib's fastest level as raw deflate data: a part that ends
// on a byte boundary (a sync flush), or the end of the stream when last.
// *adler receives the Adler-32 of the rows. False when zlib failed.
bool DeflateRows(const KyPixelBuffer& pixels, bool alpha, int y0, int y1, bool last, std::vector<std::uint8_t>* out,
                 uLong* adler) {
  const int w = pixels.width;
  const std::size_t channels = alpha ? 4 : 3;
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::vector<std::uint32_t> words(static_cast<std::size_t>(w));
  std::vector<std::uint8_t> row(1 + channels * static_cast<std::size_t>(w));
  out->resize(deflateBound(&z, static_cast<uLong>(row.size()) * static_cast<uLong>(y1 - y0)) + 16);
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  *adler = adler32(0L, nullptr, 0);
  bool ok = true;
  for (int y = y0; y < y1 && ok; ++y) {
    pixels.ReadPremultiplied(0, y, w, words.data());
    row[0] = 0;  // no filter
    std::uint8_t* p = row.data() + 1;
    for (std::uint32_t v : words) {
      if (alpha) v = KyUnpremultiply(v);
      p[0] = static_cast<std::uint8_t>(v >> 16);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v);
      if (alpha) p[3] = static_cast<std::uint8_t>(v >> 24);
      p += channels;
    }
    *adler = adler32(*adler, row.data(), static_cast<uInt>(row.size()));
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const bool end = y + 1 == y1;
    const int r = deflate(&z, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
    ok = z.avail_in == 0 && (end && last ? r == Z_STREAM_END : r == Z_OK);
  }
  out->resize(out->size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

// Rows per independently deflated band, and the most threads deflating
// bands at once. The bands depend on the image only, so the file is the same
// whatever the number of threads.
constexpr int kPngBandRows = 64;
constexpr unsigned kPngThreads = 4;

// The pixels as an 8-bit RGB (or, with alpha, straight RGBA) PNG in a new
// file at path, the same chunks FreeImage writes (IHDR, pHYs at 72 dpi,
// IDAT, IEND). Written through zlib at its fastest level with no row
// filter: libpng's adaptive filters took most of the time of saving a map
// image, and on the flat colours of a map they make the file no smaller.
// Bands of rows are deflated on a few threads and joined into one zlib
// stream (each band's data ends byte-aligned; the checksums are combined).
// True only when the whole file reached the disk; on false the caller
// removes it.
bool SavePngChecked(const KyPixelBuffer& pixels, bool alpha, const std::string& path) {
  const int w = pixels.width, h = pixels.height;
  const int bands = std::max(1, (h + kPngBandRows - 1) / kPngBandRows);
  std::vector<std::vector<std::uint8_t>> parts(static_cast<std::size_t>(bands));
  std::vector<uLong> adlers(static_cast<std::size_t>(bands));
  std::vector<char> done(static_cast<std::size_t>(bands), 0);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int b; (b = next.fetch_add(1)) < bands;) {
      const int y0 = b * kPngBandRows, y1 = std::min(h, y0 + kPngBandRows);
      done[static_cast<std::size_t>(b)] =
          DeflateRows(pixels, alpha, y0, y1, b + 1 == bands, &parts[static_cast<std::size_t>(b)],
                      &adlers[static_cast<std::size_t>(b)]);
    }
  };
  std::vector<std::thread> helpers;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = std::min({kPngThreads, cores, static_cast<unsigned>(bands)});
  for (unsigned i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // fewer helpers: this thread does the rest
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
  uLong adler = adler32(0L, nullptr, 0);
  for (int b = 0; b < bands; ++b) {
    if (!done[static_cast<std::size_t>(b)]) return false;
    const int y0 = b * kPngBandRows, y1 = std::min(h, y0 + kPngBandRows);
    const auto length = static_cast<z_off_t>((y1 - y0) * (1 + (alpha ? 4 : 3) * static_cast<std::int64_t>(w)));
    adler = adler32_combine(adler, adlers[static_cast<std::size_t>(b)], length);
  }

  // The zlib stream: its header (deflate, 32K window, fastest level), the
  // bands, the checksum; cut into data chunks of at most 64 KiB.
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  for (const auto& part : parts) stream.insert(stream.end(), part.begin(), part.end());
  std::uint8_t check[4];
  PutBigEndian(check, static_cast<std::uint32_t>(adler));
  stream.insert(stream.end(), check, check + 4);

  CheckedFile file{};
  if (!OpenChecked(path, &file)) return false;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  CheckedWrite(const_cast<std::uint8_t*>(kSignature), 1, 8, &file);
  std::uint8_t header[13];
  PutBigEndian(header, static_cast<std::uint32_t>(w));
  PutBigEndian(header + 4, static_cast<std::uint32_t>(h));
  header[8] = 8;                             // bits per channel
  header[9] = alpha ? 6 : 2;                 // RGBA or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filtering, no interlace
  WriteChunk(file, "IHDR", header, sizeof header);
  std::uint8_t density[9];
  PutBigEndian(density, 2835);  // pixels per metre: 72 dpi
  PutBigEndian(density + 4, 2835);
  density[8] = 1;
  WriteChunk(file, "pHYs", density, sizeof density);
  constexpr std::size_t kChunk = 1 << 16;
  for (std::size_t at = 0; at < stream.size() && !file.failed; at += kChunk)
    WriteChunk(file, "IDAT", stream.data() + at, static_cast<std::uint32_t>(std::min(kChunk, stream.size() - at)));
  WriteChunk(file, "IEND", nullptr, 0);
  return CloseChecked(file, true);
}

// The largest image decoded: 2^27 pixels, 512 MB as 32-bit pixels (11585
// pixels square). Above 4 M pixels an image also needs a file of at least
// 1/4096 of its 32-bit size, more than any codec here packs a real picture
// into. The header is read first, so a few bytes that claim a huge image are
// refused before gigabytes are allocated and filled for them.
constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 27;
constexpr std::uint64_t kFreePixels = std::uint64_t{1} << 22;
constexpr std::uint64_t kMaxBytesPerFileByte = 4096;

bool TooLarge(FIBITMAP* dib, std::uint64_t fileBytes) {
  const std::uint64_t pixels = std::uint64_t{FreeImage_GetWidth(dib)} * FreeImage_GetHeight(dib);
  return pixels > kMaxDecodedPixels || (pixels > kFreePixels && 4 * pixels > kMaxBytesPerFileByte * fileBytes);
}

// False when the header of the image at path (or, with mem, in memory) of
// fileBytes bytes claims more pixels than are decoded for it; true also when
// the format cannot be read header-only (the decoded image is checked then).
bool HeaderFits(FREE_IMAGE_FORMAT fif, const char* path, FIMEMORY* mem, std::uint64_t fileBytes) {
  if (!FreeImage_FIFSupportsNoPixels(fif)) return true;
  FIBITMAP* header =
      mem ? FreeImage_LoadFromMemory(fif, mem, FIF_LOAD_NOPIXELS) : FreeImage_Load(fif, path, FIF_LOAD_NOPIXELS);
  if (mem) FreeImage_SeekMemory(mem, 0, SEEK_SET);
  if (!header) return true;  // the full load decides
  const bool fits = !TooLarge(header, fileBytes);
  FreeImage_Unload(header);
  return fits;
}

// FreeImage rows are bottom-up; the pixel buffer's row 0 is the top.
Status FromFreeImage(FIBITMAP* dib, std::uint64_t fileBytes, KyDecodedImage* out) {
  if (!dib) return UnknownImageFormat;
  if (TooLarge(dib, fileBytes)) return OutOfMemory;
  FIBITMAP* standard = dib;
  if (FreeImage_GetImageType(dib) != FIT_BITMAP) {
    standard = FreeImage_ConvertToType(dib, FIT_BITMAP, TRUE);
    if (!standard) return UnknownImageFormat;
  }
  const bool alpha = FreeImage_GetBPP(standard) == 32 || FreeImage_IsTransparent(standard);
  FIBITMAP* conv = alpha ? FreeImage_ConvertTo32Bits(standard) : FreeImage_ConvertTo24Bits(standard);
  if (standard != dib) FreeImage_Unload(standard);
  if (!conv) return OutOfMemory;
  const int w = static_cast<int>(FreeImage_GetWidth(conv)), h = static_cast<int>(FreeImage_GetHeight(conv));
  auto pixels = KyPixelBuffer::Allocate(alpha ? KyPixelFormat::Pargb32 : KyPixelFormat::Bgrx32, w, h, false);
  if (!pixels) {
    FreeImage_Unload(conv);
    return OutOfMemory;
  }
  std::vector<std::uint32_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const BYTE* src = FreeImage_GetScanLine(conv, h - 1 - y);
    if (alpha) {
      for (int x = 0; x < w; ++x) {
        const BYTE* p = src + x * 4;
        const std::uint32_t argb = (std::uint32_t{p[FI_RGBA_ALPHA]} << 24) | (std::uint32_t{p[FI_RGBA_RED]} << 16) |
                                   (std::uint32_t{p[FI_RGBA_GREEN]} << 8) | p[FI_RGBA_BLUE];
        row[static_cast<size_t>(x)] = KyPremultiply(argb);
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const BYTE* p = src + x * 3;
        row[static_cast<size_t>(x)] = 0xFF000000u | (std::uint32_t{p[FI_RGBA_RED]} << 16) |
                                      (std::uint32_t{p[FI_RGBA_GREEN]} << 8) | p[FI_RGBA_BLUE];
      }
    }
    pixels->WritePremultiplied(0, y, w, row.data());
  }
  FreeImage_Unload(conv);
  out->pixels = std::move(pixels);
  out->format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  return Ok;
}

// 24- or 32-bit FreeImage copy of the pixels (32 with straight alpha).
FIBITMAP* ToFreeImage(const KyPixelBuffer& pixels, bool keepAlpha) {
  const int w = pixels.width, h = pixels.height;
  FIBITMAP* dib =
      FreeImage_Allocate(w, h, keepAlpha ? 32 : 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  std::vector<std::uint32_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    pixels.ReadPremultiplied(0, y, w, row.data());
    BYTE* dst = FreeImage_GetScanLine(dib, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = row[static_cast<size_t>(x)];
      if (keepAlpha) {
        v = KyUnpremultiply(v);
        BYTE* p = dst + x * 4;
        p[FI_RGBA_RED] = static_cast<BYTE>(v >> 16);
        p[FI_RGBA_GREEN] = static_cast<BYTE>(v >> 8);
        p[FI_RGBA_BLUE] = static_cast<BYTE>(v);
        p[FI_RGBA_ALPHA] = static_cast<BYTE>(v >> 24);
      } else {
        BYTE* p = dst + x * 3;
        p[FI_RGBA_RED] = static_cast<BYTE>(v >> 16);
        p[FI_RGBA_GREEN] = static_cast<BYTE>(v >> 8);
        p[FI_RGBA_BLUE] = static_cast<BYTE>(v);
      }
    }
  }
  return dib;
}

bool HasTransparency(const KyPixelBuffer& pixels) {
  if (!pixels.HasAlpha()) return false;
  std::vector<std::uint32_t> row(static_cast<size_t>(pixels.width));
  for (int y = 0; y < pixels.height; ++y) {
    pixels.ReadPremultiplied(0, y, pixels.width, row.data());
    for (std::uint32_t v : row)
      if ((v >> 24) != 0xFF) return true;
  }
  return false;
}

// An 8-bit copy: the exact colours when there are at most 256, else quantised.
FIBITMAP* ToEightBits(const KyPixelBuffer& pixels) {
  const int w = pixels.width, h = pixels.height;
  std::unordered_map<std::uint32_t, int> index;
  std::vector<std::uint32_t> row(static_cast<size_t>(w));
  bool exact = true;
  for (int y = 0; y < h && exact; ++y) {
    pixels.ReadPremultiplied(0, y, w, row.data());
    for (std::uint32_t v : row) {
      v &= 0xFFFFFF;
      if (index.find(v) != index.end()) continue;
      if (index.size() == 256) {
        exact = false;
        break;
      }
      const int next = static_cast<int>(index.size());
      index.emplace(v, next);
    }
  }
  if (!exact) {
    FIBITMAP* dib24 = ToFreeImage(pixels, false);
    if (!dib24) return nullptr;
    FIBITMAP* dib8 = FreeImage_ColorQuantize(dib24, FIQ_WUQUANT);
    FreeImage_Unload(dib24);
    return dib8;
  }
  FIBITMAP* dib = FreeImage_Allocate(w, h, 8);
  if (!dib) return nullptr;
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  std::memset(palette, 0, 256 * sizeof(RGBQUAD));
  for (const auto& [colour, i] : index) {
    palette[i].rgbRed = static_cast<BYTE>(colour >> 16);
    palette[i].rgbGreen = static_cast<BYTE>(colour >> 8);
    palette[i].rgbBlue = static_cast<BYTE>(colour);
  }
  for (int y = 0; y < h; ++y) {
    pixels.ReadPremultiplied(0, y, w, row.data());
    BYTE* dst = FreeImage_GetScanLine(dib, h - 1 - y);
    for (int x = 0; x < w; ++x) dst[x] = static_cast<BYTE>(index[row[static_cast<size_t>(x)] & 0xFFFFFF]);
  }
  return dib;
}

// Our class ids {6B79C0DE-0000-4000-8000-00000000000n}.
CLSID EncoderClsid(int i) {
  return CLSID{0x6B79C0DEu, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(i + 1)}};
}

}  // namespace

void KyEnsureFreeImage() {
  static std::once_flag once;
  std::call_once(once, [] {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(QuietOutput);
  });
}

Status KyDecodeImageFile(const std::string& path, KyDecodedImage* out) {
  KyEnsureFreeImage();
  if (::access(path.c_str(), R_OK) != 0) return FileNotFound;
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return UnknownImageFormat;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileNotFound;
  const auto fileBytes = static_cast<std::uint64_t>(st.st_size);
  if (!HeaderFits(fif, path.c_str(), nullptr, fileBytes)) return OutOfMemory;
  FIBITMAP* dib = FreeImage_Load(fif, path.c_str(), fif == FIF_JPEG ? JPEG_ACCURATE : 0);
  if (!dib) return UnknownImageFormat;
  const Status s = FromFreeImage(dib, fileBytes, out);
  FreeImage_Unload(dib);
  return s;
}

Status KyDecodeImageMemory(const void* data, size_t size, KyDecodedImage* out) {
  KyEnsureFreeImage();
  if (!data || size == 0 || size > 0x7FFFFFFF) return InvalidParameter;
  FIMEMORY* mem = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size));
  if (!mem) return OutOfMemory;
  Status s = UnknownImageFormat;
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(mem, 0);
  if (fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif) && !HeaderFits(fif, nullptr, mem, size)) {
    s = OutOfMemory;
  } else if (fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif)) {
    FIBITMAP* dib = FreeImage_LoadFromMemory(fif, mem, fif == FIF_JPEG ? JPEG_ACCURATE : 0);
    if (dib) {
      s = FromFreeImage(dib, size, out);
      FreeImage_Unload(dib);
    }
  }
  FreeImage_CloseMemory(mem);
  return s;
}

bool KyFindEncoder(const CLSID& clsid, KyEncoder* encoder) {
  for (int i = 0; i < kKyEncoderCount; ++i)
    if (clsid == EncoderClsid(i)) {
      *encoder = static_cast<KyEncoder>(i);
      return true;
    }
  return false;
}

Status KyEncodeImage(const KyPixelBuffer& pixels, KyEncoder encoder, int quality, const std::string& path) {
  KyEnsureFreeImage();
  FREE_IMAGE_FORMAT fif = FIF_BMP;
  int flags = 0;
  FIBITMAP* dib = nullptr;
  const bool alpha = HasTransparency(pixels);
  switch (encoder) {
    case KyEncoder::Bmp:
      fif = FIF_BMP;
      dib = ToFreeImage(pixels, alpha);
      break;
    case KyEncoder::Jpeg:
      fif = FIF_JPEG;
      // FreeImage reads 0 as its default; quality 0 is its lowest setting.
      flags = quality < 0 ? 75 : (quality < 1 ? 1 : quality);
      dib = ToFreeImage(pixels, false);
      break;
    case KyEncoder::Gif:
      fif = FIF_GIF;
      dib = ToEightBits(pixels);
      break;
    case KyEncoder::Tiff:
      fif = FIF_TIFF;
      dib = ToFreeImage(pixels, alpha);
      break;
    case KyEncoder::Png:
      break;  // written without a FreeImage copy
  }
  if (!dib && encoder != KyEncoder::Png) return OutOfMemory;
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".kytmp-%d-%u", static_cast<int>(::getpid()), counter.fetch_add(1));
  const std::string temp = path + suffix;
  bool saved;
  if (dib) {
    saved = SaveChecked(fif, dib, temp, flags);
    FreeImage_Unload(dib);
  } else {
    saved = SavePngChecked(pixels, alpha, temp);
  }
  if (!saved) {
    std::remove(temp.c_str());
    return Win32Error;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return Win32Error;
  }
  return Ok;
}

// The encoder table's class ids, for ImageCodec.cpp.
CLSID KyEncoderClsid(int index) { return EncoderClsid(index); }
