/*
 * Checks the life cycle and pixel layout of an off-screen bitmap that owns its pixels and a device
 * context. Resize creates both, while Release or a Resize to an empty size drops them, after which
 * the sizes read -1 and the pointers are null. The tests reach pixels directly through GetBits and
 * GetStride, so they depend on bottom-up rows padded to 4 bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/surface/KyMemoryBitmap.h"

namespace {

TEST(KyMemoryBitmapTest, HasNoPixelsUntilResizeAndAfterRelease) {
  KyMemoryBitmap b(24);
  EXPECT_EQ(b.GetWidth(), -1);
  EXPECT_EQ(b.GetHeight(), -1);
  EXPECT_EQ(b.GetBits(), nullptr);
  EXPECT_EQ(b.GetMemDC(), nullptr);
  ASSERT_TRUE(b.Resize(nullptr, 5, 3));
  EXPECT_EQ(b.GetWidth(), 5);
  EXPECT_EQ(b.GetHeight(), 3);
  EXPECT_NE(b.GetBits(), nullptr);
  EXPECT_EQ(b.GetStride(), 16);  // 15 bytes padded to 4
  const BITMAPINFOHEADER& h = b.GetBitmapInfo().bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biHeight, 3);  // positive: bottom-up
  EXPECT_EQ(h.biBitCount, 24);
  // The memory device context reports the bitmap's own width as its horizontal resolution, not
  // that of a screen.
  EXPECT_EQ(GetDeviceCaps(b.GetMemDC(), HORZRES), 5);
  b.Release();
  EXPECT_EQ(b.GetWidth(), -1);
  EXPECT_EQ(b.GetHeight(), -1);
  EXPECT_EQ(b.GetBits(), nullptr);
}

TEST(KyMemoryBitmapTest, EmptySizesLeaveNoBitmap) {
  // A minimised window resizes to 0 x 0.
  KyMemoryBitmap b(32);
  ASSERT_TRUE(b.Resize(nullptr, 4, 4));
  // The first round starts from a live 4 x 4 bitmap and shows that a refused size also drops the
  // old one; the later rounds start with none.
  for (auto size : {std::pair{0, 0}, std::pair{10, 0}, std::pair{-3, 5}}) {
    EXPECT_FALSE(b.Resize(nullptr, size.first, size.second));
    EXPECT_EQ(b.GetWidth(), -1);
    EXPECT_EQ(b.GetBits(), nullptr);
    EXPECT_EQ(b.GetMemDC(), nullptr);
  }
  KyMemoryBitmap target(32);
  target.Resize(nullptr, 4, 4);
  b.BlitTo(target.GetMemDC(), 0, 0);  // nothing to copy, nothing happens
}

TEST(KyMemoryBitmapTest, BlitsOneToOneBetweenDepths) {
  KyMemoryBitmap map(24), screen(32);
  ASSERT_TRUE(map.Resize(nullptr, 3, 2));
  // The map's device context serves as the reference here, yet the new bitmap keeps its own depth
  // of 32 bits.
  ASSERT_TRUE(screen.Resize(map.GetMemDC(), 5, 4));
  std::memset(screen.GetBits(), 0, static_cast<size_t>(screen.GetStride()) * 4);
  // The map's top-left pixel is in its last memory row.
  BYTE* top = static_cast<BYTE*>(map.GetBits()) + map.GetStride();
  top[0] = 0x11;
  top[1] = 0x22;
  top[2] = 0x33;
  map.BlitTo(screen.GetMemDC(), 1, 1);
  // Screen pixel (1, 1): memory row 4 - 1 - 1 = 2.
  const BYTE* p = static_cast<const BYTE*>(screen.GetBits()) + 2 * screen.GetStride() + 4;
  // At 32 bits the stride is 5 * 4 = 20, so the pixel is at byte 2 * 20 + 4 = 44. Blue, green and
  // red keep their order; the fourth byte is left unchecked.
  EXPECT_EQ(p[0], 0x11);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x33);
}

TEST(KyMemoryBitmapTest, ResizingDropsTheOldPixels) {
  KyMemoryBitmap b(24);
  ASSERT_TRUE(b.Resize(nullptr, 2, 2));
  HDC first = b.GetMemDC();
  // The reference is the bitmap's own device context, which this same call replaces, so Resize
  // must cope with a reference that belongs to the bitmap being dropped.
  ASSERT_TRUE(b.Resize(first, 6, 6));
  EXPECT_EQ(b.GetWidth(), 6);
  const BYTE* bits = static_cast<const BYTE*>(b.GetBits());
  for (int i = 0; i < b.GetStride() * 6; ++i) ASSERT_EQ(bits[i], 0);
}

}  // namespace
