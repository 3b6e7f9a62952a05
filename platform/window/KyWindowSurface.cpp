// Window surface: resizing keeps the overlap so that a resize does not flash
// the whole picture away before the owner repaints.
#include "platform/window/KyWindowSurface.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/KyGdiObject.h"
#include "platform/gdi/WinGdi.h"

// Keeps a window's pixels in a DIB selected into a memory DC. Resize builds a new DIB, copies the
// overlap, selects it and only then deletes the old one, while GetPixel and FillPixels reach the
// bytes directly. The surface mutex guards the pointer and the size; the pixel buffer's own mutex
// is taken after it, in lock() and in Resize alike, and that order must hold to avoid deadlock.
KyWindowSurface::KyWindowSurface(int width, int height) : hDC_(CreateCompatibleDC(nullptr)) { Resize(width, height); }

KyWindowSurface::~KyWindowSurface() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The DC's own bitmap goes back first, because GDI does not delete a bitmap that is still
  // selected.
  if (hPlaceholder_) SelectObject(hDC_, hPlaceholder_);
  if (hBitmap_) DeleteObject(hBitmap_);
  DeleteDC(hDC_);
}

void KyWindowSurface::lock() {
  mutex_.lock();
  if (pPixels_) pPixels_->mutex.lock();
}

void KyWindowSurface::unlock() {
  // The pixel mutex goes first: once mutex_ is free, a resize may replace pPixels_.
  if (pPixels_) pPixels_->mutex.unlock();
  mutex_.unlock();
}

COLORREF KyWindowSurface::GetPixel(int x, int y) {
  std::lock_guard<KyWindowSurface> lock(*this);
  if (x < 0 || y < 0 || x >= nWidth_ || y >= nHeight_) return 0;
  const BYTE* p = pBits_ + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

void KyWindowSurface::Fill(const RECT& rc, COLORREF clr) {
  FillPixels(rc, clr);
  KyDamageDc(hDC_, &rc);
}

void KyWindowSurface::FillPixels(const RECT& rc, COLORREF clr) {
  std::lock_guard<KyWindowSurface> lock(*this);
  // Right and bottom are exclusive: left -5 and right 20 on a surface 10 wide fill columns 0 to 9.
  const int x0 = std::max<LONG>(rc.left, 0), x1 = std::min<LONG>(rc.right, nWidth_);
  const int y0 = std::max<LONG>(rc.top, 0), y1 = std::min<LONG>(rc.bottom, nHeight_);
  for (int y = y0; y < y1; ++y) {
    BYTE* p = pBits_ + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      p[0] = GetBValue(clr);
      p[1] = GetGValue(clr);
      p[2] = GetRValue(clr);
      p[3] = 0;
    }
  }
}

void KyWindowSurface::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  if (width == nWidth_ && height == nHeight_ && (pBits_ || width == 0 || height == 0)) return;

  HBITMAP bitmap = nullptr;
  std::shared_ptr<KyPixelBuffer> pixels;
  BYTE* bits = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, like the screen
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(hDC_, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    // Out of memory: the window keeps no pixels rather than wrong ones.
    if (bitmap) {
      pixels = KyAsBitmap(bitmap)->pixels;
      bits = static_cast<BYTE*>(p);
      std::memset(bits, 0xFF, static_cast<std::size_t>(width) * height * 4);
    }
  }
  if (pixels && pPixels_) {
    std::lock_guard<KyPixelMutex> oldPixels(pPixels_->mutex);
    // Going from 100x50 to 80x60 copies 320 bytes from each of 50 rows; the strides differ (400
    // and 320), so one block copy would skew the picture. The last 10 rows stay white.
    const std::size_t copyBytes = static_cast<std::size_t>(std::min(width, nWidth_)) * 4;
    for (int y = 0; y < std::min(height, nHeight_); ++y)
      std::memcpy(bits + static_cast<std::size_t>(y) * width * 4, pBits_ + static_cast<std::size_t>(y) * nWidth_ * 4,
                  copyBytes);
  }

  HGDIOBJ previous = SelectObject(hDC_, bitmap ? bitmap : hPlaceholder_);
  if (!hPlaceholder_) hPlaceholder_ = previous;  // the first selection hands back the DC's own bitmap
  if (hBitmap_) DeleteObject(hBitmap_);
  hBitmap_ = bitmap;
  pPixels_ = std::move(pixels);
  pBits_ = bits;
  // Without pixels the size is 0, so the bounds checks keep readers and fills off the null
  // pointer.
  nWidth_ = pBits_ ? width : 0;
  nHeight_ = pBits_ ? height : 0;
}
