/*
 * Copies a clipped rectangle of a device context into a temporary bitmap of that size and has GDI+
 * encode it to disk. SaveDcRegionToFile checks its arguments and clips before it creates any GDI
 * object, then asks GetImageEncoderClsid for the encoder of the format's MIME type. GDI+ must
 * already have been started when either function runs.
 */
#include "core/surface/KyMapImageFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/kernel/CodePage.h"

namespace {

// The MIME type of each format index.
const char* const kMimeTypes[] = {"image/bmp", "image/jpeg", "image/png", "image/gif"};

}  // namespace

int GetImageEncoderClsid(const WCHAR* mimeType, CLSID* clsid) {
  if (!mimeType || !clsid) return -1;
  UINT count = 0, size = 0;
  // size is in bytes and exceeds count entries: the strings that the entries point to lie in the
  // same buffer. So it is allocated by size and freed only after the comparisons.
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return -1;
  auto* encoders = static_cast<Gdiplus::ImageCodecInfo*>(std::malloc(size));
  if (!encoders) return -1;
  int found = -1;
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count && found < 0; ++i) {
    if (std::u16string_view(encoders[i].MimeType) == std::u16string_view(mimeType)) {
      *clsid = encoders[i].Clsid;
      found = static_cast<int>(i);
    }
  }
  std::free(encoders);
  return found;
}

bool SaveDcRegionToFile(HDC source, const char* path, int format, int x, int y, int width, int height,
                        unsigned int quality) {
  if (format < 0 || format > 3 || !source || !path) return false;
  // Into a buffer of MAX_PATH characters: a longer path, or bytes that are
  // not text of the code page, are refused.
  WCHAR widePath[MAX_PATH];
  // The result counts the terminating null, so 1 means an empty path and 0 a failed conversion.
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, widePath, MAX_PATH) <= 1) return false;
  // The rectangle comes from the client: keep it inside the source's bitmap.
  BITMAP bm{};
  if (!GetObject(GetCurrentObject(source, OBJ_BITMAP), sizeof bm, &bm)) return false;
  // Summed in 64 bits, since x + width may overflow an int. With x = -10, width = 100 and a bitmap
  // 50 wide, left is 0, right is min(90, 50) = 50 and w is 50.
  const long long left = std::max<long long>(x, 0), top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(static_cast<long long>(x) + width, bm.bmWidth);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + height, bm.bmHeight);
  if (width <= 0 || height <= 0 || right <= left || bottom <= top) return false;
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);

  HDC memDc = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
  bool saved = false;
  if (memDc && bitmap) {
    HGDIOBJ previous = SelectObject(memDc, bitmap);
    BitBlt(memDc, 0, 0, w, h, source, static_cast<int>(left), static_cast<int>(top), SRCCOPY);
    Gdiplus::Bitmap* image =
        Gdiplus::Bitmap::FromHBITMAP(bitmap, static_cast<HPALETTE>(GetCurrentObject(source, OBJ_PAL)));
    WCHAR mime[32];
    CLSID clsid{};
    if (image && image->GetLastStatus() == Gdiplus::Ok &&
        MultiByteToWideChar(CP_ACP, 0, kMimeTypes[format], -1, mime, 32) > 0 &&
        GetImageEncoderClsid(mime, &clsid) >= 0) {
      // The parameter block keeps a pointer to this value, so it must live until Save returns.
      ULONG qualityValue = quality;
      Gdiplus::EncoderParameters parameters{};
      parameters.Count = 1;
      parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
      parameters.Parameter[0].NumberOfValues = 1;
      parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
      parameters.Parameter[0].Value = &qualityValue;
      saved = image->Save(widePath, &clsid, format == 1 ? &parameters : nullptr) == Gdiplus::Ok;
    }
    delete image;
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(memDc, previous);
  }
  if (memDc) DeleteDC(memDc);
  if (bitmap) DeleteObject(bitmap);
  return saved;
}
