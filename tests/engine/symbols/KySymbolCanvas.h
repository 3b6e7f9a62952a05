// A 24-bit map image with a surface attached, as the renderer attaches its
// own, for the symbol tests: cleared to a background colour, read back by
// pixel or as a view for reference images.
#pragma once

#include <cstring>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "tests/support/KyVisualTest.h"

class KySymbolCanvas {
 public:
  KySymbolCanvas(int width, int height, COLORREF background = RGB(255, 255, 255)) : bitmap_(24), surface_(false) {
    KyPinTestFonts();
    bitmap_.Resize(nullptr, width, height);
    surface_.AttachDc(bitmap_.GetMemDC());
    surface_.GetGraphics()->Clear(Gdiplus::Color(GetRValue(background), GetGValue(background), GetBValue(background)));
  }
  KyDrawingSurface& S() { return surface_; }
  int Width() const { return bitmap_.GetWidth(); }
  int Height() const { return bitmap_.GetHeight(); }
  KyPixelView View() const { return KyViewOfDib(bitmap_.GetBits(), Width(), Height(), 24); }
  // COLORREF of the pixel at (x, y), y down.
  COLORREF At(int x, int y) const {
    const auto* p = static_cast<const BYTE*>(bitmap_.GetBits()) + (Height() - 1 - y) * bitmap_.GetStride() + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  std::vector<BYTE> Snapshot() const {
    const auto* p = static_cast<const BYTE*>(bitmap_.GetBits());
    return std::vector<BYTE>(p, p + static_cast<size_t>(bitmap_.GetStride()) * Height());
  }
  // The box of the pixels that differ from colour: left, top, right, bottom
  // (inclusive); all -1 when there are none.
  void InkBox(COLORREF colour, int box[4]) const {
    box[0] = box[1] = box[2] = box[3] = -1;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) {
        if (At(x, y) == colour) continue;
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        if (x > box[2]) box[2] = x;
        box[3] = y;
      }
  }

 private:
  KyMemoryBitmap bitmap_;
  KyDrawingSurface surface_;
};
