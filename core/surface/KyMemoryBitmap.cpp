#include "core/surface/KyMemoryBitmap.h"

KyMemoryBitmap::KyMemoryBitmap(BYTE bitsPerPixel) : nBitsPerPixel_(bitsPerPixel) {}

KyMemoryBitmap::~KyMemoryBitmap() { Release(); }

bool KyMemoryBitmap::Resize(HDC reference, int width, int height) {
  Release();
  // A minimised window reports 0 x 0: keep no bitmap rather than a broken one.
  if (width <= 0 || height <= 0) return false;
  hMemDC_ = CreateCompatibleDC(reference);
  bmInfo_ = BITMAPINFO{};
  BITMAPINFOHEADER& h = bmInfo_.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;  // positive: rows run bottom-up
  h.biPlanes = 1;
  h.biBitCount = nBitsPerPixel_;
  h.biCompression = BI_RGB;
  hBitmap_ = CreateDIBSection(hMemDC_, &bmInfo_, DIB_RGB_COLORS, &pBits_, nullptr, 0);
  if (!hMemDC_ || !hBitmap_ || !pBits_) {
    Release();
    return false;
  }
  SelectObject(hMemDC_, hBitmap_);
  nWidth_ = width;
  nHeight_ = height;
  return true;
}

void KyMemoryBitmap::Release() {
  if (hMemDC_) DeleteDC(hMemDC_);
  if (hBitmap_) DeleteObject(hBitmap_);
  hMemDC_ = nullptr;
  hBitmap_ = nullptr;
  pBits_ = nullptr;
  nWidth_ = -1;
  nHeight_ = -1;
}

void KyMemoryBitmap::BlitTo(HDC target, int x, int y) const {
  if (!pBits_ || !target) return;
  // Through the memory DC rather than the raw bits, so that the copy waits for
  // a drawing call running on another thread.
  BitBlt(target, x, y, nWidth_, nHeight_, hMemDC_, 0, 0, SRCCOPY);
}
