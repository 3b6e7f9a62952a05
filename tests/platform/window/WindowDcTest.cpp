// The window's device context: blits and drawing reach the window's pixels,
// the DC stays the same across resizes, lending is counted, and a blit from
// another thread may overlap resizes of the window.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/KyWindowSurface.h"
#include "platform/window/WinUser.h"
#include "tests/platform/window/TestWindow.h"

using kytest::MakeWindow;
using kytest::Recorder;

namespace {

// A 24-bit memory DC filled with one colour.
struct SolidDc {
  HDC hDC = CreateCompatibleDC(nullptr);
  HBITMAP hBitmap = nullptr;
  SolidDc(int w, int h, COLORREF c) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    hBitmap = CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<BYTE*>(bits);
    const int stride = ((w * 3) + 3) & ~3;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        p[y * stride + x * 3] = GetBValue(c);
        p[y * stride + x * 3 + 1] = GetGValue(c);
        p[y * stride + x * 3 + 2] = GetRValue(c);
      }
    SelectObject(hDC, hBitmap);
  }
  ~SolidDc() {
    DeleteDC(hDC);
    DeleteObject(hBitmap);
  }
};

TEST(WindowDc, BlitsAndGraphicsReachTheSurfaceAtEverySize) {
  Recorder rec;
  HWND h = MakeWindow(&rec, 40, 30);
  ASSERT_NE(h, nullptr);
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(h), dc);  // one DC per window
  EXPECT_EQ(ReleaseDC(h, dc), 1);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  auto surface = KyGetWindowSurface(h);

  SolidDc red(10, 10, RGB(200, 0, 0));
  ASSERT_TRUE(BitBlt(dc, 5, 5, 10, 10, red.hDC, 0, 0, SRCCOPY));
  EXPECT_EQ(surface->GetPixel(5, 5), RGB(200, 0, 0));
  EXPECT_EQ(surface->GetPixel(14, 14), RGB(200, 0, 0));
  EXPECT_EQ(surface->GetPixel(15, 15), RGB(255, 255, 255));

  // After a resize the same DC draws into the new pixels, beyond the old size too.
  ASSERT_TRUE(MoveWindow(h, 0, 0, 80, 60, TRUE));
  EXPECT_EQ(surface->GetPixel(5, 5), RGB(200, 0, 0));  // the overlap is kept
  ASSERT_TRUE(BitBlt(dc, 60, 45, 10, 10, red.hDC, 0, 0, SRCCOPY));
  EXPECT_EQ(surface->GetPixel(65, 50), RGB(200, 0, 0));
  {
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
    g.FillRectangle(&blue, 70, 0, 10, 10);
  }
  EXPECT_EQ(surface->GetPixel(75, 5), RGB(0, 0, 255));

  // No area: nothing to draw into, and drawing is refused rather than crashing.
  ASSERT_TRUE(MoveWindow(h, 0, 0, 0, 0, TRUE));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 10, 10, red.hDC, 0, 0, SRCCOPY));
  ASSERT_TRUE(MoveWindow(h, 0, 0, 20, 20, TRUE));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 10, 10, red.hDC, 0, 0, SRCCOPY));
  EXPECT_EQ(surface->GetPixel(0, 0), RGB(200, 0, 0));

  EXPECT_EQ(ReleaseDC(h, dc), 1);
  EXPECT_EQ(ReleaseDC(h, dc), 0);  // not lent any more
  EXPECT_EQ(ReleaseDC(h, red.hDC), 0);
  DestroyWindow(h);
  EXPECT_EQ(GetDC(h), nullptr);
}

TEST(WindowDc, ADcKeptPastItsWindowDrawsNothing) {
  Recorder rec;
  HWND h = MakeWindow(&rec, 20, 20);
  HDC dc = GetDC(h);
  DestroyWindow(h);
  SolidDc red(4, 4, RGB(200, 0, 0));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, red.hDC, 0, 0, SRCCOPY));
  EXPECT_EQ(ReleaseDC(h, dc), 1);
}

// The renderer presents from its own thread while the window thread resizes.
TEST(WindowDc, BlitsFromAnotherThreadOverlapResizes) {
  Recorder rec;
  HWND h = MakeWindow(&rec, 64, 48);
  HDC dc = GetDC(h);
  auto surface = KyGetWindowSurface(h);
  std::atomic<bool> stop{false};
  std::atomic<int> blits{0};
  std::thread presenter([&] {
    SolidDc green(64, 64, RGB(0, 150, 0));
    while (!stop) {
      BitBlt(dc, 0, 0, 64, 64, green.hDC, 0, 0, SRCCOPY);
      ++blits;
    }
  });
  for (int i = 0; i < 200; ++i) {
    MoveWindow(h, 0, 0, 16 + i % 48, 16 + (i * 7) % 48, TRUE);
    std::lock_guard<KyWindowSurface> lock(*surface);
    ASSERT_EQ(surface->Stride(), surface->Width() * 4);
  }
  while (blits < 10) std::this_thread::yield();
  stop = true;
  presenter.join();
  // One more blit after the last resize fills the final size.
  SolidDc green(64, 64, RGB(0, 150, 0));
  ASSERT_TRUE(BitBlt(dc, 0, 0, 64, 64, green.hDC, 0, 0, SRCCOPY));
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(surface->GetPixel(rc.right - 1, rc.bottom - 1), RGB(0, 150, 0));
  ReleaseDC(h, dc);
  DestroyWindow(h);
}

}  // namespace
