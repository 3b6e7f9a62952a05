/*
 * Gives pixel buffers, whether decoded, copied, newly allocated or wrapped, a GDI+ style image
 * interface. Making a bitmap ends either with pPixels_ and nPixelFormat_ set, or without pixels
 * and with an error in lastResult_, so callers must ask for the status instead of testing for
 * null. CopyPixels, LockBits and UnlockBits move pixels as rows of premultiplied 32-bit words,
 * whatever the storage format. LockBits keeps its LockState in BitmapData::Reserved, and
 * UnlockBits writes the view back and frees that state.
 */
#include "platform/gdiplus/Image.h"

#include <cstring>
#include <vector>

#include "platform/com/IStream.h"
#include "platform/gdi/KyGdiObject.h"
#include "platform/gdiplus/ImageCodec.h"
#include "platform/gdiplus/KyImageCodec.h"
#include "platform/gdiplus/KyLastStatus.h"
#include "platform/kernel/CodePage.h"

namespace Gdiplus {

namespace {

// The bytes of a file name: the UTF-16 name in the engine's code page, so a
// name that came from 8-bit text names the same file. Empty when it cannot
// be converted.
std::string FileSystemPath(const WCHAR* name) {
  const int n = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, name, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator: 0 means the conversion failed, 1 an empty name. A name of
  // three ASCII letters gives 4 and is cut to 3 below.
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, name, -1, out.data(), n, nullptr, nullptr) != n)
    return std::string();
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// A LockBits in progress: the caller's view and how to write it back.
struct LockState {
  std::vector<BYTE> buffer;  // empty with ImageLockModeUserInputBuf
  // UnlockBits takes the region, the flags and the format from here, not from the caller's
  // BitmapData.
  Rect rect;
  UINT flags = 0;
  PixelFormat format = 0;
};

// Must accept no more than ToFormat and FromFormat can convert: they treat whatever is not 24-bit
// as four bytes per pixel.
bool LockableFormat(PixelFormat f) {
  return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB ||
         f == PixelFormat32bppPARGB;
}

// Premultiplied words to the caller's format, and back.
void ToFormat(const std::uint32_t* in, int n, PixelFormat f, BYTE* out) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t v = in[i];
    if (f == PixelFormat24bppRGB) {
      // Bytes go blue, green, red, so 0xFF112233 becomes 33 22 11. Alpha is dropped without
      // undoing the premultiplication, so a half transparent colour comes out as if drawn on
      // black.
      out[i * 3] = static_cast<BYTE>(v);
      out[i * 3 + 1] = static_cast<BYTE>(v >> 8);
      out[i * 3 + 2] = static_cast<BYTE>(v >> 16);
      continue;
    }
    if (f == PixelFormat32bppARGB) v = KyUnpremultiply(v);
    if (f == PixelFormat32bppRGB) v |= 0xFF000000u;
    std::memcpy(out + i * 4, &v, 4);
  }
}

void FromFormat(const BYTE* in, int n, PixelFormat f, std::uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    if (f == PixelFormat24bppRGB) {
      // A pixel without alpha becomes opaque: the bytes 33 22 11 give 0xFF112233.
      out[i] = 0xFF000000u | (std::uint32_t{in[i * 3 + 2]} << 16) | (std::uint32_t{in[i * 3 + 1]} << 8) | in[i * 3];
      continue;
    }
    std::uint32_t v;
    std::memcpy(&v, in + i * 4, 4);
    if (f == PixelFormat32bppARGB) v = KyPremultiply(v);
    if (f == PixelFormat32bppRGB) v |= 0xFF000000u;
    out[i] = v;
  }
}

// Reduces any source format to one of two 32-bit ones, with or without alpha. Null means the
// buffer could not be allocated.
std::shared_ptr<KyPixelBuffer> CopyPixels(const KyPixelBuffer& src) {
  auto copy = KyPixelBuffer::Allocate(src.HasAlpha() ? KyPixelFormat::Pargb32 : KyPixelFormat::Bgrx32, src.width,
                                      src.height, false);
  if (!copy) return nullptr;
  std::vector<std::uint32_t> row(static_cast<size_t>(src.width));
  // Held for the whole copy so that no row changes between reads; the new buffer needs no lock, as
  // nothing else refers to it yet.
  std::lock_guard<KyPixelMutex> pixelLock(src.mutex);  // src may be a DC's bitmap being drawn
  for (int y = 0; y < src.height; ++y) {
    src.ReadPremultiplied(0, y, src.width, row.data());
    copy->WritePremultiplied(0, y, src.width, row.data());
  }
  return copy;
}

}  // namespace

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
  return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

// Returns an object even on failure, which shows only in the new object's lastResult_. The caller
// owns it.
Image* Image::Clone() const {
  auto* b = new Bitmap;
  if (!pPixels_) {
    b->lastResult_ = InvalidParameter;
    return b;
  }
  b->pPixels_ = CopyPixels(*pPixels_);
  // A source with alpha is reported as ARGB even if it was PARGB. One without keeps its format, so
  // a 24-bit image still says 24 bits although the copy is stored as Bgrx32.
  b->nPixelFormat_ = pPixels_->HasAlpha() ? PixelFormat32bppARGB : nPixelFormat_;
  if (!b->pPixels_) b->lastResult_ = OutOfMemory;
  return b;
}

UINT Image::GetWidth() const { return pPixels_ ? static_cast<UINT>(pPixels_->width) : 0; }

UINT Image::GetHeight() const { return pPixels_ ? static_cast<UINT>(pPixels_->height) : 0; }

Status Image::Save(const WCHAR* filename, const CLSID* clsid, const EncoderParameters* parameters) {
  if (!filename || !*filename || !clsid) return SetStatus(InvalidParameter);
  if (!pPixels_) return SetStatus(WrongState);
  KyEncoder encoder;
  if (!KyFindEncoder(*clsid, &encoder)) return SetStatus(FileNotFound);  // GDI+'s code for an unknown encoder
  int quality = -1;
  if (parameters) {
    for (UINT i = 0; i < parameters->Count; ++i) {
      const EncoderParameter& p = parameters->Parameter[i];
      // Entries with another Guid are skipped. A quality entry is checked for any encoder but used
      // only for JPEG, and the last of several wins; without one, quality stays -1.
      if (!(p.Guid == EncoderQuality)) continue;
      if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
        return SetStatus(InvalidParameter);
      const ULONG q = *static_cast<const ULONG*>(p.Value);
      if (q > 100) return SetStatus(InvalidParameter);
      if (encoder == KyEncoder::Jpeg) quality = static_cast<int>(q);
    }
  }
  const std::string path = FileSystemPath(filename);
  if (path.empty()) return SetStatus(InvalidParameter);
  const Status s = KyEncodeImage(*pPixels_, encoder, quality, path);
  return s == Ok ? Ok : SetStatus(s);
}

Status Image::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Image::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

void Bitmap::InitFromDecoded(std::shared_ptr<KyPixelBuffer> pixels, PixelFormat format) {
  pPixels_ = std::move(pixels);
  nPixelFormat_ = format;
}

Bitmap::Bitmap(const WCHAR* filename, BOOL /*useIcm*/) {
  if (!filename || !*filename) {
    lastResult_ = InvalidParameter;
    return;
  }
  const std::string path = FileSystemPath(filename);
  if (path.empty()) {
    lastResult_ = InvalidParameter;
    return;
  }
  KyDecodedImage decoded;
  const Status s = KyDecodeImageFile(path, &decoded);
  if (s != Ok) {
    lastResult_ = s;
    return;
  }
  InitFromDecoded(std::move(decoded.pixels), decoded.format);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) { InitOwned(width, height, format); }

// Formats with alpha are stored premultiplied, the others as 32-bit words without alpha, also for
// 24-bit. nPixelFormat_ still reports the format asked for, and is set only on success.
void Bitmap::InitOwned(INT width, INT height, PixelFormat format) {
  KyPixelFormat storage;
  if (format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB)
    storage = KyPixelFormat::Pargb32;
  else if (format == PixelFormat32bppRGB || format == PixelFormat24bppRGB)
    storage = KyPixelFormat::Bgrx32;
  else {
    lastResult_ = NotImplemented;
    return;
  }
  pPixels_ = KyPixelBuffer::Allocate(storage, width, height, false);
  if (!pPixels_) {
    // A null buffer does not say why, so the sizes decide which error is reported.
    lastResult_ = width <= 0 || height <= 0 ? InvalidParameter : OutOfMemory;
    return;
  }
  nPixelFormat_ = format;
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
  // Without memory from the caller the bitmap allocates its own, and stride is ignored.
  if (!scan0) {
    InitOwned(width, height, format);
    return;
  }
  KyPixelFormat f;
  if (format == PixelFormat24bppRGB)
    f = KyPixelFormat::Bgr24;
  else if (format == PixelFormat32bppRGB)
    f = KyPixelFormat::Bgrx32;
  else if (format == PixelFormat32bppARGB)
    f = KyPixelFormat::Argb32;
  else if (format == PixelFormat32bppPARGB)
    f = KyPixelFormat::Pargb32;
  else {
    lastResult_ = NotImplemented;
    return;
  }
  const std::ptrdiff_t minStride = KyPixelBuffer::BitsPerPixel(f) / 8 * static_cast<std::ptrdiff_t>(width);
  // A negative stride means rows that run backwards in memory from scan0, so only its size is
  // compared. 5 pixels of 24 bits need 15 bytes, and the multiple of 4 makes 16 the least allowed.
  const std::ptrdiff_t absStride = stride < 0 ? -static_cast<std::ptrdiff_t>(stride) : stride;
  if (width <= 0 || height <= 0 || absStride < minStride || absStride % 4 != 0) {
    lastResult_ = InvalidParameter;
    return;
  }
  pPixels_ = KyPixelBuffer::Wrap(f, width, height, scan0, stride);
  nPixelFormat_ = format;
}

Bitmap::Bitmap(const BITMAPINFO* info, VOID* bits) {
  if (!info || !bits) {
    lastResult_ = InvalidParameter;
    return;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The lowest LONG is refused because negating it below would overflow. Other negative heights
  // are valid and mean that the top row is stored first.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == static_cast<LONG>(0x80000000) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
    lastResult_ = InvalidParameter;
    return;
  }
  KyPixelFormat f;
  if (h.biCompression == BI_BITFIELDS) {
    // The masks of the layouts images come in (16-bit 5-6-5 and 5-5-5,
    // 32-bit 8-8-8); any other is refused rather than shown in wrong colours.
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + h.biSize, sizeof masks);
    const bool is565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    const bool is555 = masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    const bool is888 = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    if (h.biBitCount == 16 && is565) {
      f = KyPixelFormat::Rgb565;
      nPixelFormat_ = PixelFormat16bppRGB565;
    } else if (h.biBitCount == 16 && is555) {
      f = KyPixelFormat::Rgb555;
      nPixelFormat_ = PixelFormat16bppRGB555;
    } else if (h.biBitCount == 32 && is888) {
      f = KyPixelFormat::Bgrx32;
      nPixelFormat_ = PixelFormat32bppRGB;
    } else {
      lastResult_ = InvalidParameter;
      return;
    }
  } else switch (h.biBitCount) {
    case 1:
      f = KyPixelFormat::Indexed1;
      nPixelFormat_ = PixelFormat1bppIndexed;
      break;
    case 4:
      f = KyPixelFormat::Indexed4;
      nPixelFormat_ = PixelFormat4bppIndexed;
      break;
    case 8:
      f = KyPixelFormat::Indexed8;
      nPixelFormat_ = PixelFormat8bppIndexed;
      break;
    case 16:
      f = KyPixelFormat::Rgb555;
      nPixelFormat_ = PixelFormat16bppRGB555;
      break;
    case 24:
      f = KyPixelFormat::Bgr24;
      nPixelFormat_ = PixelFormat24bppRGB;
      break;
    case 32:
      // The fourth byte of an uncompressed 32-bit pixel is not taken as alpha.
      f = KyPixelFormat::Bgrx32;
      nPixelFormat_ = PixelFormat32bppRGB;
      break;
    default:
      lastResult_ = InvalidParameter;
      return;
  }
  const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  const std::ptrdiff_t rowBytes = KyPixelBuffer::RowBytes(f, h.biWidth);
  auto* base = static_cast<std::uint8_t*>(bits);
  const bool bottomUp = h.biHeight > 0;
  // With a positive height the bottom row is stored first. For height 3 the top row is at base + 2
  // * rowBytes, and the negative stride steps back to base.
  pPixels_ = KyPixelBuffer::Wrap(f, h.biWidth, height, bottomUp ? base + (height - 1) * rowBytes : base,
                                 bottomUp ? -rowBytes : rowBytes);
  if (h.biBitCount <= 8) {
    // A biClrUsed of 0 stands for the full table, 16 entries for 4 bits; entries past 256 are not
    // read.
    const DWORD entries = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
    const auto* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    pPixels_->palette.assign(colours, colours + std::min<DWORD>(entries, 256));
  }
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }

Bitmap* Bitmap::FromBITMAPINFO(const BITMAPINFO* info, VOID* bits) { return new Bitmap(info, bits); }

Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE /*hpal*/) {
  KyGdiBitmap* source = KyAsBitmap(hbm);
  auto* b = new Bitmap;
  if (!source || source->deleted || !source->pixels) {
    b->lastResult_ = InvalidParameter;
    return b;
  }
  // Copied, so later drawing on the GDI bitmap does not show here. Only a Bgr24 source is reported
  // as 24 bits, though CopyPixels stores 32 bits either way.
  b->pPixels_ = CopyPixels(*source->pixels);
  b->nPixelFormat_ = source->pixels->format == KyPixelFormat::Bgr24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
  if (!b->pPixels_) b->lastResult_ = OutOfMemory;
  return b;
}

Bitmap* Bitmap::FromMemory(const void* data, size_t size) {
  auto* b = new Bitmap;
  KyDecodedImage decoded;
  const Status s = KyDecodeImageMemory(data, size, &decoded);
  if (s != Ok)
    b->lastResult_ = s;
  else
    b->InitFromDecoded(std::move(decoded.pixels), decoded.format);
  return b;
}

Bitmap::Bitmap(IStream* stream, BOOL /*useIcm*/) {
  STATSTG stat{};
  // STATFLAG_NONAME spares the stream from allocating a name that would have to be freed here.
  if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      stat.cbSize.QuadPart > 0x7FFFFFFF) {
    lastResult_ = InvalidParameter;
    return;
  }
  // The tile code writes its bytes and hands the stream over still at their end.
  LARGE_INTEGER start{};
  std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  ULONG read = 0;
  // Read may succeed with fewer bytes than asked for, so the count is checked as well as the
  // result.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()) {
    lastResult_ = Win32Error;
    return;
  }
  KyDecodedImage decoded;
  const Status s = KyDecodeImageMemory(bytes.data(), bytes.size(), &decoded);
  if (s != Ok) {
    lastResult_ = s;
    return;
  }
  InitFromDecoded(std::move(decoded.pixels), decoded.format);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useIcm) { return new Bitmap(stream, useIcm); }

Image* Bitmap::Clone() const { return Image::Clone(); }

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || !pPixels_ || x < 0 || y < 0 || x >= pPixels_->width || y >= pPixels_->height)
    return SetStatus(InvalidParameter);
  color->SetValue(pPixels_->GetArgb(x, y));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  // A buffer that cannot be written is refused with the same status as a point outside the image.
  if (!pPixels_ || x < 0 || y < 0 || x >= pPixels_->width || y >= pPixels_->height || !pPixels_->IsWritable())
    return SetStatus(InvalidParameter);
  pPixels_->SetArgb(x, y, color.GetValue());
  return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  if (!data || !pPixels_ || !LockableFormat(format)) return SetStatus(InvalidParameter);
  // A null rect locks the whole image. A given one must lie wholly inside it, as it is refused and
  // not clipped.
  const Rect r = rect ? *rect : Rect(0, 0, pPixels_->width, pPixels_->height);
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > pPixels_->width ||
      r.Y + r.Height > pPixels_->height)
    return SetStatus(InvalidParameter);
  if ((flags & ImageLockModeWrite) && !pPixels_->IsWritable()) return SetStatus(InvalidParameter);
  // This call owns the state until it is stored in data->Reserved, so a return added in between
  // must delete it.
  auto* state = new LockState;
  state->rect = r;
  state->flags = flags;
  state->format = format;
  const int bytesPerPixel = static_cast<int>(GetPixelFormatSize(format) / 8);
  BYTE* scan0;
  INT stride;
  if (flags & ImageLockModeUserInputBuf) {
    if (!data->Scan0) {
      delete state;
      return SetStatus(InvalidParameter);
    }
    // The caller's memory must cover r.Height rows at the Stride it gives.
    scan0 = static_cast<BYTE*>(data->Scan0);
    stride = data->Stride;
  } else {
    stride = ((r.Width * bytesPerPixel) + 3) & ~3;
    // A lock for writing only leaves these zeros in place, so pixels the caller does not set are
    // written back as black, or as transparent in the formats with alpha.
    state->buffer.assign(static_cast<size_t>(stride) * r.Height, 0);
    scan0 = state->buffer.data();
  }
  if (flags & ImageLockModeRead) {
    std::vector<std::uint32_t> row(static_cast<size_t>(r.Width));
    for (int y = 0; y < r.Height; ++y) {
      pPixels_->ReadPremultiplied(r.X, r.Y + y, r.Width, row.data());
      ToFormat(row.data(), r.Width, format, scan0 + static_cast<std::ptrdiff_t>(y) * stride);
    }
  }
  data->Width = static_cast<UINT>(r.Width);
  data->Height = static_cast<UINT>(r.Height);
  data->Stride = stride;
  data->PixelFormat = format;
  data->Scan0 = scan0;
  data->Reserved = reinterpret_cast<UINT_PTR>(state);
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  if (!data || !data->Reserved || !pPixels_) return SetStatus(InvalidParameter);
  auto* state = reinterpret_cast<LockState*>(data->Reserved);
  // The caller's changes reach the image only here; after a lock for reading only they are
  // dropped.
  if (state->flags & ImageLockModeWrite) {
    const Rect& r = state->rect;
    std::vector<std::uint32_t> row(static_cast<size_t>(r.Width));
    // Scan0 and Stride come from data, so the caller must leave them as LockBits set them.
    const auto* scan0 = static_cast<const BYTE*>(data->Scan0);
    for (int y = 0; y < r.Height; ++y) {
      FromFormat(scan0 + static_cast<std::ptrdiff_t>(y) * data->Stride, r.Width, state->format, row.data());
      pPixels_->WritePremultiplied(r.X, r.Y + y, r.Width, row.data());
    }
  }
  delete state;
  // Clearing Reserved makes a second UnlockBits on the same data fail instead of freeing the state
  // twice. Scan0 is cleared for a caller's own buffer too, so the caller must keep its own pointer
  // to that.
  data->Reserved = 0;
  data->Scan0 = nullptr;
  return Ok;
}

}  // namespace Gdiplus
