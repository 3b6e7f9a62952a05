// The pixels of one window: a top-down 32-bit DIB section (bytes blue,
// green, red, unused; stride = width * 4) selected into the window's memory
// device context. It stands in for the screen: GetDC hands out that DC, so
// whatever is blitted or drawn into it lands here, and hosts and tests read
// the pixels back.
//
// Threading: a resize (window thread) makes a new DIB, copies the overlap
// and selects it into the DC, while another thread (the renderer's present)
// may be blitting into the DC. The DC's selection and the DIB's pixels have
// locks of their own in the drawing layer, so a blit lands in the old or in
// the new DIB, never in freed memory; a blit that lands in the old one after
// the copy is lost, and the resize is always followed by a repaint. Readers
// of Bits() hold the surface locked (it is BasicLockable:
// std::lock_guard<KyWindowSurface>), which also keeps blits out meanwhile.
#pragma once

#include <memory>
#include <mutex>

#include "platform/kernel/WinTypes.h"

struct KyPixelBuffer;

class KyWindowSurface {
 public:
  static constexpr int kBitsPerPixel = 32;

  KyWindowSurface(int width, int height);
  // Deletes the DC; a DC still lent out (GetDC) stays a valid handle that
  // draws nothing.
  ~KyWindowSurface();
  KyWindowSurface(const KyWindowSurface&) = delete;
  KyWindowSurface& operator=(const KyWindowSurface&) = delete;

  void lock();
  void unlock();

  // Read under the lock.
  int Width() const { return nWidth_; }
  int Height() const { return nHeight_; }
  int Stride() const { return nWidth_ * 4; }
  // Null while the window has no area.
  BYTE* Bits() { return pBits_; }
  const BYTE* Bits() const { return pBits_; }

  // The window's device context (owned by the surface; never null).
  HDC GetDc() const { return hDC_; }

  // Colour of a pixel as a COLORREF; 0 outside. Takes the lock.
  COLORREF GetPixel(int x, int y);
  // Fills the part of rc inside the surface, and tells the display. Takes the lock.
  void Fill(const RECT& rc, COLORREF clr);
  // New size, keeping the pixels of the overlap; new pixels are white.
  // Negative sizes count as 0. Takes the lock.
  void Resize(int width, int height);

 private:
  void FillPixels(const RECT& rc, COLORREF clr);

  std::mutex mutex_;                        // guards the fields below and orders resizes
  HDC hDC_ = nullptr;                       // memory DC; the DIB below is selected into it
  HGDIOBJ hPlaceholder_ = nullptr;          // the DC's own bitmap, selected while there is no area
  HBITMAP hBitmap_ = nullptr;               // the DIB section; null while there is no area
  std::shared_ptr<KyPixelBuffer> pPixels_;  // the DIB's pixels (their mutex is taken by lock())
  BYTE* pBits_ = nullptr;                   // top row of the DIB
  int nWidth_ = 0;                          // pixels, >= 0
  int nHeight_ = 0;                         // pixels, >= 0
};
