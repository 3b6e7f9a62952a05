/*
 * Describes the built-in encoders in two steps: the caller gets the count and byte size from
 * GetImageEncodersSize, provides one block of that size, and GetImageEncoders fills it with the
 * entries followed by their texts. Both work from kEncoders, so the size computed and the bytes
 * written must stay in step.
 */
#include "platform/gdiplus/ImageCodec.h"

#include <cstring>
#include <string>

#include "platform/gdiplus/KyImageCodec.h"

CLSID KyEncoderClsid(int index);

namespace Gdiplus {

const GUID EncoderQuality = {0x6B79E9C0u, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

namespace {

struct EncoderText {
  const char16_t* name;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mime;
};

// Row i is paired with KyEncoderClsid(i), and KyFindEncoder turns the same index into a KyEncoder,
// so reordering rows would attach texts to the wrong encoder.
constexpr EncoderText kEncoders[kKyEncoderCount] = {
    {u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif"},
    {u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff"},
    {u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};

// Counts the terminator too: "BMP" gives 4, which is 8 bytes in TextBytes.
size_t Chars(const char16_t* s) { return std::char_traits<char16_t>::length(s) + 1; }

size_t TextBytes() {
  size_t n = 0;
  for (const auto& e : kEncoders) n += (Chars(e.name) + Chars(e.description) + Chars(e.extensions) + Chars(e.mime)) * 2;
  return n;
}

}  // namespace

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = kKyEncoderCount;
  *size = static_cast<UINT>(sizeof(ImageCodecInfo) * kKyEncoderCount + TextBytes());
  return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  UINT n = 0, need = 0;
  GetImageEncodersSize(&n, &need);
  // The count must match exactly, while a block larger than needed is accepted.
  if (!encoders || numEncoders != n || size < need) return InvalidParameter;
  // The texts follow the array inside the caller's block.
  auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(encoders) + sizeof(ImageCodecInfo) * n);
  // Copies one text with its terminator and moves the shared cursor past it. The returned pointer
  // lies inside the caller's block, so it is valid only as long as that block.
  auto put = [&text](const char16_t* s) {
    const size_t c = Chars(s);
    std::memcpy(text, s, c * 2);
    const char16_t* at = text;
    text += c;
    return at;
  };
  for (UINT i = 0; i < n; ++i) {
    ImageCodecInfo& info = encoders[i];
    std::memset(&info, 0, sizeof info);
    info.Clsid = KyEncoderClsid(static_cast<int>(i));
    info.FormatID = GUID{0x6B79F0F0u, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(i + 1)}};
    info.CodecName = put(kEncoders[i].name);
    info.DllName = nullptr;
    info.FormatDescription = put(kEncoders[i].description);
    info.FilenameExtension = put(kEncoders[i].extensions);
    info.MimeType = put(kEncoders[i].mime);
    info.Flags = 0x1 | 0x4;  // encoder, built in
    info.Version = 1;
  }
  return Ok;
}

}  // namespace Gdiplus
