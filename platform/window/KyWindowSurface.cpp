// Window surface: resizing keeps the overlap so that a resize does not flash
// the whole picture away before the owner repaints.
#include "platform/window/KyWindowSurface.h"

#include <algorithm>
#include <cstring>

KyWindowSurface::KyWindowSurface(int width, int height) : nWidth_(0), nHeight_(0) { Resize(width, height); }

COLORREF KyWindowSurface::GetPixel(int x, int y) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (x < 0 || y < 0 || x >= nWidth_ || y >= nHeight_) return 0;
  const BYTE* p = vecPixels_.data() + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

void KyWindowSurface::Fill(const RECT& rc, COLORREF clr) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int x0 = std::max<LONG>(rc.left, 0), x1 = std::min<LONG>(rc.right, nWidth_);
  const int y0 = std::max<LONG>(rc.top, 0), y1 = std::min<LONG>(rc.bottom, nHeight_);
  for (int y = y0; y < y1; ++y) {
    BYTE* p = vecPixels_.data() + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x0) * 4;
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
  if (width == nWidth_ && height == nHeight_) return;
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4, 0xFF);
  const std::size_t copyBytes = static_cast<std::size_t>(std::min(width, nWidth_)) * 4;
  for (int y = 0; y < std::min(height, nHeight_); ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width * 4,
                vecPixels_.data() + static_cast<std::size_t>(y) * nWidth_ * 4, copyBytes);
  vecPixels_.swap(pixels);
  nWidth_ = width;
  nHeight_ = height;
}
