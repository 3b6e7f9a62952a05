#include "core/surface/KyMapImageFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gdiplus/Gdiplus.h"

namespace {

// The MIME type of each format index.
const char* const kMimeTypes[] = {"image/bmp", "image/jpeg", "image/png", "image/gif"};

// 8-bit text of the ANSI code page to UTF-16. The ANSI code page of this
// platform is UTF-8 (an ordinary Linux locale); a CP949 locale needs the
// kernel layer's converter here once it exists.
bool AnsiToUtf16(const char* text, std::u16string* out) {
  out->clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    std::uint32_t c;
    int extra;
    if (*s < 0x80) {
      c = *s;
      extra = 0;
    } else if ((*s & 0xE0) == 0xC0) {
      c = *s & 0x1F;
      extra = 1;
    } else if ((*s & 0xF0) == 0xE0) {
      c = *s & 0x0F;
      extra = 2;
    } else if ((*s & 0xF8) == 0xF0) {
      c = *s & 0x07;
      extra = 3;
    } else {
      return false;
    }
    ++s;
    for (int i = 0; i < extra; ++i, ++s) {
      if ((*s & 0xC0) != 0x80) return false;
      c = (c << 6) | (*s & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      *out += static_cast<char16_t>(0xD800 + (c >> 10));
      *out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *out += static_cast<char16_t>(c);
    }
  }
  return true;
}

}  // namespace

int GetImageEncoderClsid(const WCHAR* mimeType, CLSID* clsid) {
  if (!mimeType || !clsid) return -1;
  UINT count = 0, size = 0;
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
  std::u16string widePath;
  if (!AnsiToUtf16(path, &widePath) || widePath.empty() || widePath.size() >= MAX_PATH) return false;
  // The rectangle comes from the client: keep it inside the source's bitmap.
  BITMAP bm{};
  if (!GetObject(GetCurrentObject(source, OBJ_BITMAP), sizeof bm, &bm)) return false;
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
    std::u16string mime;
    AnsiToUtf16(kMimeTypes[format], &mime);
    CLSID clsid{};
    if (image && image->GetLastStatus() == Gdiplus::Ok && GetImageEncoderClsid(mime.c_str(), &clsid) >= 0) {
      ULONG qualityValue = quality;
      Gdiplus::EncoderParameters parameters{};
      parameters.Count = 1;
      parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
      parameters.Parameter[0].NumberOfValues = 1;
      parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
      parameters.Parameter[0].Value = &qualityValue;
      saved = image->Save(widePath.c_str(), &clsid, format == 1 ? &parameters : nullptr) == Gdiplus::Ok;
    }
    delete image;
    SelectObject(memDc, previous);
  }
  if (memDc) DeleteDC(memDc);
  if (bitmap) DeleteObject(bitmap);
  return saved;
}
