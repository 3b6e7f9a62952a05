// A W x H 24-bit DIB selected into its own DC, filled with a pattern: the
// target the graphics tests draw on and compare byte by byte.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/WinGdi.h"

namespace kytest {

template <int W, int H>
struct KyDibTarget24 {
  static constexpr int kW = W, kH = H;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  BYTE* bits = nullptr;
  KyDibTarget24() {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    previous = SelectObject(dc, bitmap);
    for (std::size_t i = 0; i < Bytes(); ++i) bits[i] = static_cast<BYTE>(i * 37 + i / 97);
  }
  ~KyDibTarget24() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  KyDibTarget24(const KyDibTarget24&) = delete;
  KyDibTarget24& operator=(const KyDibTarget24&) = delete;
  static std::size_t Bytes() { return static_cast<std::size_t>((kW * 3 + 3) & ~3) * kH; }
  std::vector<BYTE> Pixels() const { return std::vector<BYTE>(bits, bits + Bytes()); }
};

}  // namespace kytest
