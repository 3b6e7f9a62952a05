// Images and bitmaps. A bitmap keeps its pixels in memory: its own (32 bits,
// premultiplied inside, straight ARGB at every interface: GetPixel, SetPixel,
// LockBits, codecs), or memory it was given (a DIB described by a BITMAPINFO,
// or a scan0 with a stride), which it uses without copying and never frees.
// Files and memory blocks are decoded by FreeImage (BMP, JPEG, PNG, GIF,
// TIFF); Save encodes through the encoders of ImageCodec.h, writing a
// temporary file beside the target and renaming it, so a failed save leaves
// an existing file as it was.
//
// Image sizes are in pixels; DrawImage at natural size draws one image pixel
// per device pixel whatever resolution the file records.
#pragma once

#include <memory>

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/GdiplusTypes.h"

struct IStream;
struct KyPixelBuffer;

namespace Gdiplus {

struct EncoderParameters;

class Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Decodes a file; a failed decode gives an image whose status is not Ok.
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  virtual Image* Clone() const;

  UINT GetWidth() const;
  UINT GetHeight() const;
  PixelFormat GetPixelFormat() const { return nPixelFormat_; }
  ImageType GetType() const { return pPixels_ ? ImageTypeBitmap : ImageTypeUnknown; }
  REAL GetHorizontalResolution() const { return 96.0f; }
  REAL GetVerticalResolution() const { return 96.0f; }
  // clsid: one of GetImageEncoders'; parameters: EncoderQuality for JPEG.
  Status Save(const WCHAR* filename, const CLSID* clsid, const EncoderParameters* parameters = nullptr);
  Status GetLastStatus() const;

  // The pixels, shared with Graphics objects drawing into this image.
  const std::shared_ptr<KyPixelBuffer>& Pixels() const { return pPixels_; }

 protected:
  Image() = default;
  Status SetStatus(Status s) const;

  std::shared_ptr<KyPixelBuffer> pPixels_;  // null when the image could not be made
  PixelFormat nPixelFormat_ = 0;
  mutable Status lastResult_ = Ok;
};

class Bitmap : public Image {
 public:
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  // All pixels transparent (ARGB formats) or black.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // Wraps scan0 (stride may be negative for bottom-up rows); 24bppRGB,
  // 32bppRGB, 32bppARGB (straight) or 32bppPARGB. scan0 must outlive the bitmap.
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  // Wraps a DIB (1, 4, 8, 16, 24 or 32 bits, BI_RGB; or BI_BITFIELDS with the
  // 16-bit 5-6-5 or 5-5-5 masks or the 32-bit 8-8-8 ones); bits must outlive it.
  Bitmap(const BITMAPINFO* info, VOID* bits);

  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  static Bitmap* FromBITMAPINFO(const BITMAPINFO* info, VOID* bits);
  // A copy of a GDI bitmap's pixels (the palette is not needed for 24 and 32 bits).
  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);
  // Decodes an encoded image held in memory (the bytes are copied).
  static Bitmap* FromMemory(const void* data, size_t size);
  // Decodes the whole stream, from its start whatever its position.
  explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);

  Image* Clone() const override;
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);

 private:
  Bitmap() = default;
  void InitFromDecoded(std::shared_ptr<KyPixelBuffer> pixels, PixelFormat format);
  void InitOwned(INT width, INT height, PixelFormat format);
  friend class Image;
};

}  // namespace Gdiplus
