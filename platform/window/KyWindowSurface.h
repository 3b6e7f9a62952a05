// The pixels of one window: a top-down buffer of 32-bit pixels (bytes blue,
// green, red, unused), stride = width * 4. It stands in for the screen: the
// window's device context draws into it, hosts and tests read it.
//
// Threading: the rendering thread draws into it while the window thread may
// resize it, so every access to Bits() happens while the surface is locked
// (it is BasicLockable: std::lock_guard<KyWindowSurface>).
#pragma once

#include <mutex>
#include <vector>

#include "platform/kernel/WinTypes.h"

class KyWindowSurface {
 public:
  static constexpr int kBitsPerPixel = 32;

  KyWindowSurface(int width, int height);

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  // Read under the lock.
  int Width() const { return nWidth_; }
  int Height() const { return nHeight_; }
  int Stride() const { return nWidth_ * 4; }
  BYTE* Bits() { return vecPixels_.data(); }
  const BYTE* Bits() const { return vecPixels_.data(); }

  // Colour of a pixel as a COLORREF; 0 outside. Takes the lock.
  COLORREF GetPixel(int x, int y);
  // Fills the part of rc inside the surface. Takes the lock.
  void Fill(const RECT& rc, COLORREF clr);
  // New size, keeping the pixels of the overlap; new pixels are white.
  // Negative sizes count as 0. Takes the lock.
  void Resize(int width, int height);

 private:
  std::mutex mutex_;
  int nWidth_;                   // pixels, >= 0
  int nHeight_;                  // pixels, >= 0
  std::vector<BYTE> vecPixels_;  // nHeight_ rows of Stride() bytes
};
