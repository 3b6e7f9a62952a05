// Map image files: a rectangle of a device context written as BMP, JPEG
// (with a quality), PNG or GIF through the image encoders.
#pragma once

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/GdiplusTypes.h"

// The index of the encoder whose MIME type equals mimeType exactly (UTF-16,
// case-sensitive), its class id copied to *clsid; -1 when there is none.
int GetImageEncoderClsid(const WCHAR* mimeType, CLSID* clsid);

// Writes the rectangle (x, y, width, height) of source to path (8-bit text
// in the ANSI code page). format: 0 BMP, 1 JPEG with quality, 2 PNG, 3 GIF.
// The rectangle is clipped to the source's bitmap. False, creating nothing,
// for a format outside 0-3, an empty rectangle, a path of 260 characters or
// more, or a folder that does not exist; false too when encoding or writing
// fails, in which case an existing file keeps its contents.
bool SaveDcRegionToFile(HDC source, const char* path, int format, int x, int y, int width, int height,
                        unsigned int quality);
