// The image encoders and their parameters. Five encoders are installed, in
// this order: BMP ("image/bmp"), JPEG ("image/jpeg", quality 0-100 through
// EncoderQuality, 75 without it), GIF ("image/gif", 8 bits: exact palette when
// the image has at most 256 colours, else quantised), TIFF ("image/tiff") and
// PNG ("image/png", alpha kept). The class ids are this platform's own.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;  // EncoderParameterValueType
  void* Value;
};

struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

extern const GUID EncoderQuality;

// Number of encoders and the bytes GetImageEncoders needs (the array and the
// texts its entries point to).
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// Fills size bytes at encoders; InvalidParameter when the counts differ.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

}  // namespace Gdiplus
