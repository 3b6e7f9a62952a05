#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/platform/gdi/KyDibInfo.h"

namespace {

// A memory DC with a DIB section of the given depth, cleared to white.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  BYTE* bits = nullptr;
  int width, height, bpp, stride;

  Dib(int w, int h, int bitsPerPixel, bool bottomUp = true) : width(w), height(h), bpp(bitsPerPixel) {
    const BITMAPINFO info = KyDibInfo(w, bottomUp ? h : -h, bitsPerPixel);
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    SelectObject(dc, bitmap);
    stride = ((w * bitsPerPixel + 31) / 32) * 4;
    std::memset(bits, 0xFF, static_cast<size_t>(stride) * h);
    bottom = bottomUp;
  }
  ~Dib() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Pixel (x, y), y from the top, as 0xRRGGBB.
  unsigned At(int x, int y) const {
    const BYTE* row = bits + (bottom ? (height - 1 - y) : y) * stride;
    const BYTE* p = row + x * (bpp / 8);
    return (p[2] << 16) | (p[1] << 8) | p[0];
  }
  void Set(int x, int y, unsigned rgb) {
    BYTE* row = bits + (bottom ? (height - 1 - y) : y) * stride;
    BYTE* p = row + x * (bpp / 8);
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
  }
  bool bottom = true;
};

TEST(WinGdiTest, DibSectionsHaveThePlatformLayout) {
  // Width 3 at 24 bits: 9 bytes padded to 12; rows bottom-up.
  Dib dib(3, 2, 24);
  ASSERT_NE(dib.bits, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(dib.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidthBytes, 12);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, dib.bits);
  // A one-pixel line on the top row lands in the last row of memory.
  SetROP2(dib.dc, R2_COPYPEN);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dib.dc, red);
  MoveToEx(dib.dc, 0, 0, nullptr);
  LineTo(dib.dc, 3, 0);
  const BYTE* topRow = dib.bits + 12;
  EXPECT_EQ(topRow[0], 0);    // blue
  EXPECT_EQ(topRow[2], 255);  // red
  EXPECT_EQ(dib.bits[2], 255);
  EXPECT_EQ(dib.bits[1], 255);  // bottom row untouched
  SelectObject(dib.dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  EXPECT_EQ(GetDeviceCaps(dib.dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dib.dc, BITSPIXEL), 24);
}

TEST(WinGdiTest, CreateDibSectionRefusesWhatItCannotMake) {
  const BITMAPINFO info = KyDibInfo(4, 4, 24);
  void* bits = reinterpret_cast<void*>(1);
  for (auto mutate :
       {+[](BITMAPINFOHEADER& h) { h.biWidth = 0; }, +[](BITMAPINFOHEADER& h) { h.biHeight = 0; },
        +[](BITMAPINFOHEADER& h) { h.biBitCount = 16; }, +[](BITMAPINFOHEADER& h) { h.biCompression = 3; },
        +[](BITMAPINFOHEADER& h) { h.biWidth = 1 << 30; }}) {
    BITMAPINFO bad = info;
    mutate(bad.bmiHeader);
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(WinGdiTest, BitBltConvertsBetweenDepthsAndClips) {
  Dib src(4, 4, 32);
  Dib dst(4, 4, 24);
  src.Set(0, 0, 0x123456);
  src.Set(3, 3, 0xABCDEF);
  // Copy the source shifted by (2, 2): only its top-left 2x2 block lands.
  ASSERT_TRUE(BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(2, 2), 0x123456u);
  EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
  // A source rectangle starting outside the source copies only what exists.
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.At(1, 1), 0xABCDEFu);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
}

TEST(WinGdiTest, StretchDibitsCopiesOneToOneCountingBottomUpRowsFromTheBottom) {
  Dib dst(3, 3, 32);
  // A 2x2 bottom-up 24-bit DIB: memory row 0 is the bottom row.
  std::vector<BYTE> bits(8 * 2, 0);
  bits[0] = 0x11;      // bottom-left blue
  bits[8 + 2] = 0x22;  // top-left red
  const BITMAPINFO info = KyDibInfo(2, 2, 24);
  EXPECT_EQ(StretchDIBits(dst.dc, 1, 1, 2, 2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(dst.At(1, 1), 0x220000u);
  EXPECT_EQ(dst.At(1, 2), 0x000011u);
  // ySrc 1 of a bottom-up DIB is the top row.
  EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 1, 1, 0, 1, 1, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(dst.At(0, 0), 0x220000u);
  // Only 1:1.
  EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 3, 3, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(WinGdiTest, RubberBandWithR2NotErasesItself) {
  Dib dib(10, 10, 32);
  dib.Set(5, 5, 0x336699);
  EXPECT_EQ(SetROP2(dib.dc, R2_NOT), R2_COPYPEN);
  auto band = [&] {
    MoveToEx(dib.dc, 1, 5, nullptr);
    LineTo(dib.dc, 8, 5);
  };
  band();
  EXPECT_EQ(dib.At(5, 5), 0xCC9966u);
  EXPECT_EQ(dib.At(1, 5), 0x000000u);
  EXPECT_EQ(dib.At(8, 5), 0xFFFFFFu);  // the end point is not drawn
  band();
  EXPECT_EQ(dib.At(5, 5), 0x336699u);
  EXPECT_EQ(dib.At(1, 5), 0xFFFFFFu);
  // Lines leaving the bitmap are clipped, not refused.
  MoveToEx(dib.dc, -5, -5, nullptr);
  EXPECT_TRUE(LineTo(dib.dc, 20, 20));
}

TEST(WinGdiTest, PolygonRegionsTakePixelsWhoseCentreIsInside) {
  const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  HRGN r = CreatePolygonRgn(square, 4, ALTERNATE);
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 10);
  EXPECT_TRUE(PtInRegion(r, 9, 9));
  EXPECT_FALSE(PtInRegion(r, 10, 5));
  DeleteObject(r);
  // A triangle: the pixel (4, 1) has its centre (4.5, 1.5) inside x < y * 4.
  const POINT tri[] = {{0, 0}, {8, 2}, {0, 2}};
  r = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(r, 4, 1));
  EXPECT_FALSE(PtInRegion(r, 7, 1));
  DeleteObject(r);
}

TEST(WinGdiTest, ExclusiveOrOfRingsCutsHolesAndCancelsOverlaps) {
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  const POINT outer[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  const POINT inner[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const POINT other[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (const POINT* ring : {outer, inner, other}) {
    HRGN part = CreatePolygonRgn(ring, 4, ALTERNATE);
    EXPECT_NE(CombineRgn(all, all, part, RGN_XOR), ERROR);
    DeleteObject(part);
  }
  EXPECT_TRUE(PtInRegion(all, 2, 2));     // outer only
  EXPECT_FALSE(PtInRegion(all, 7, 7));    // the hole
  EXPECT_TRUE(PtInRegion(all, 12, 12));   // hole and other: 3 rings cover it
  EXPECT_FALSE(PtInRegion(all, 17, 17));  // outer and other cancel
  EXPECT_TRUE(PtInRegion(all, 25, 25));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(empty, all, all, RGN_XOR), NULLREGION);
  EXPECT_EQ(CombineRgn(empty, all, nullptr, RGN_XOR), ERROR);
  DeleteObject(empty);
  DeleteObject(all);
}

TEST(WinGdiTest, WindingAndAlternateDifferOnAFoldedRing) {
  // A ring drawn twice around the same square: winding 2 inside.
  const POINT twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  HRGN alternate = CreatePolygonRgn(twice, 8, ALTERNATE);
  HRGN winding = CreatePolygonRgn(twice, 8, WINDING);
  EXPECT_FALSE(PtInRegion(alternate, 5, 5));
  EXPECT_TRUE(PtInRegion(winding, 5, 5));
  DeleteObject(alternate);
  DeleteObject(winding);
}

TEST(WinGdiTest, HandlesCanBeDeletedInAnyOrder) {
  auto* dib = new Dib(8, 8, 24);
  // A selected bitmap cannot be deleted, as on the platform.
  EXPECT_FALSE(DeleteObject(dib->bitmap));
  auto* graphics = new Gdiplus::Graphics(dib->dc);
  delete dib;  // DC and bitmap go while the graphics still draws into them
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0));
  EXPECT_EQ(graphics->FillRectangle(&brush, 0, 0, 8, 8), Gdiplus::Ok);
  delete graphics;
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
}

TEST(WinGdiTest, CompatibleBitmapsFollowTheDcsBitmap) {
  Dib dib(4, 4, 24);
  HBITMAP compatible = CreateCompatibleBitmap(dib.dc, 5, 3);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(compatible, sizeof bm, &bm));
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmWidth, 5);
  DeleteObject(compatible);
  HBITMAP fromNull = CreateCompatibleBitmap(nullptr, 2, 2);
  ASSERT_TRUE(GetObject(fromNull, sizeof bm, &bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(fromNull);
  EXPECT_EQ(CreateCompatibleBitmap(dib.dc, 0, 3), nullptr);
}

}  // namespace
