// The device-context and bitmap calls of the platform's GDI that the system
// uses: memory device contexts, device-independent bitmaps (DIB sections) of
// 24 and 32 bits per pixel in the platform's byte layout (rows padded to 4
// bytes, bottom-up when the height is positive, blue-green-red order), 1:1
// blits, polygon regions combined by set operations, and R2_NOT lines for
// rubber bands.
//
// A device context draws into the bitmap selected into it. A window's device
// context is an ordinary memory DC with the window's DIB section selected
// (the windowing layer makes it and selects a new DIB on every resize), so the
// same calls and the same Gdiplus::Graphics work on both. Handles are
// reference counted inside: a DC or bitmap deleted while a Graphics still uses
// it stays alive (and harmless) until that Graphics goes.
//
// Like the platform's, a DC is used by one thread at a time.
#pragma once

#include "platform/kernel/WinTypes.h"

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

// 40 bytes, as in the platform's bitmap files and DIB headers.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "DIB header layout");

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // palette of indexed formats (more entries follow)
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;  // first byte of the pixel rows of a DIB section, else null
};

constexpr DWORD BI_RGB = 0;
// Pixels of 16 or 32 bits laid out by three colour masks that follow the header.
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// Raster operations of BitBlt / StretchDIBits.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Binary raster operations of lines.
constexpr int R2_NOT = 6;
constexpr int R2_COPYPEN = 13;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Regions.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// GetCurrentObject kinds and stock objects.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_PAL = 5;
constexpr UINT OBJ_BITMAP = 7;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int DEFAULT_PALETTE = 15;
constexpr int PS_SOLID = 0;

constexpr int GDI_ERROR = -1;

// A memory DC; reference may be null. Its first bitmap is a 1x1 placeholder.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Only DIB_RGB_COLORS, BI_RGB, 24 or 32 bits per pixel; section must be null.
// *bits receives the first byte of the rows (the bottom row when bottom-up).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap in the format of the bitmap selected into dc (32 bits when dc is
// null or holds only its placeholder), bottom-up, cleared to black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Selects a bitmap or pen; returns the previous one, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for stock objects and for a bitmap that is selected into a DC.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HGDIOBJ GetStockObject(int index);
// For a bitmap: fills a BITMAP; returns the bytes written, 0 on failure.
int GetObjectA(HGDIOBJ object, int size, void* out);
inline int GetObject(HGDIOBJ object, int size, void* out) { return GetObjectA(object, size, out); }
int GetDeviceCaps(HDC dc, int index);
BOOL GdiFlush();

// Copies a rectangle between the bitmaps of two DCs (any mix of 24 and 32
// bits per pixel), clipped to both; only SRCCOPY.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Copies DIB rows into the DC's bitmap. Only 1:1 (source and destination
// sizes equal), 24 or 32 bits per pixel, SRCCOPY. As on the platform, ySrc of
// a bottom-up DIB counts from its bottom row. Returns the number of scan
// lines copied, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// One-pixel lines with the selected pen (width 1); R2_NOT inverts the pixels
// it passes, so drawing the same line twice restores them. The last pixel is
// not drawn, as on the platform.
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
HPEN CreatePen(int style, int width, COLORREF color);

// Regions are sets of whole pixels: a pixel belongs to a polygon when its
// centre lies inside (mode ALTERNATE: even-odd; WINDING: non-zero).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int mode);
// dest = src1 (mode) src2; returns the kind of the result or ERROR.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
