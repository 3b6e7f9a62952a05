// An off-screen device-independent bitmap with its own memory device
// context: the renderer's map and screen images (24 bits per pixel) and the
// control's preview image (32 bits per pixel). Rows run bottom-up in the
// platform's DIB layout, so the bits can be blitted without conversion.
// Made, resized and released by one thread at a time; drawing into it and
// blitting out of it may overlap (the pixels have their own lock).
#pragma once

#include "platform/gdi/WinGdi.h"

class KyMemoryBitmap {
 public:
  // No bitmap and no DC yet: width and height -1.
  explicit KyMemoryBitmap(BYTE bitsPerPixel);
  // Releases what Release would, so a forgotten Release leaks nothing.
  ~KyMemoryBitmap();
  KyMemoryBitmap(const KyMemoryBitmap&) = delete;
  KyMemoryBitmap& operator=(const KyMemoryBitmap&) = delete;

  // Drops the old DC and bitmap (the contents are lost) and makes a DIB
  // section of width x height with a memory DC compatible with reference.
  // False, with no bitmap left (width and height -1), when either size is
  // not positive or the bitmap cannot be made.
  bool Resize(HDC reference, int width, int height);
  // Deletes the DC and the bitmap; width and height become -1.
  void Release();
  // Copies the whole bitmap 1:1 to (x, y) of target; nothing without a bitmap.
  void BlitTo(HDC target, int x, int y) const;

  HDC GetMemDC() const { return hMemDC_; }
  HBITMAP GetBitmap() const { return hBitmap_; }
  int GetWidth() const { return nWidth_; }
  int GetHeight() const { return nHeight_; }
  BYTE GetBitsPerPixel() const { return nBitsPerPixel_; }
  const BITMAPINFO& GetBitmapInfo() const { return bmInfo_; }
  // First byte of the rows (the bottom row); null without a bitmap.
  void* GetBits() const { return pBits_; }
  // Bytes from one row to the next (rows are padded to 4 bytes).
  int GetStride() const { return ((nWidth_ * nBitsPerPixel_ + 31) / 32) * 4; }

 private:
  HBITMAP hBitmap_ = nullptr;  // the DIB section, selected into hMemDC_
  HDC hMemDC_ = nullptr;
  int nWidth_ = -1;  // pixels; -1 without a bitmap
  int nHeight_ = -1;
  BYTE nBitsPerPixel_;     // 24 or 32, fixed at construction
  BITMAPINFO bmInfo_{};    // describes the bitmap for creation and blits
  void* pBits_ = nullptr;  // owned by the DIB section
};
