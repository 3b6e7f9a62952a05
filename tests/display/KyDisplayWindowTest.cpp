// The window layer on a real X server: windows appear at their size, what is
// drawn through a window's DC is what the screen shows (and comes back after
// an exposure), pointer, wheel and keys arrive as messages with their flags,
// and the user's resizing and close button reach the window's own thread.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/WinGdi.h"
#include "platform/window/KyWindowSurface.h"
#include "platform/window/WinUser.h"
#include "tests/display/KyXClient.h"
#include "tests/support/KyXvfb.h"

namespace kytest {
namespace {

struct Seen {
  HWND hWnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;

LRESULT RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_TIMER) g_seen.push_back({hWnd, msg, wParam, lParam});
  if (msg == WM_LBUTTONDOWN) SetCapture(hWnd);
  if (msg == WM_LBUTTONUP) ReleaseCapture();
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

class DisplayWindowTest : public ::testing::Test {
 protected:
  static constexpr int kFrameW = 320, kFrameH = 240;
  static constexpr RECT kChild{20, 10, 220, 110};

  void SetUp() override {
    std::string why;
    if (!KyXvfb::ForProcess(&why)) GTEST_SKIP() << "no X server: " << why;
    ASSERT_TRUE(x_.Connect());
    ASSERT_TRUE(KyHasDisplay());
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "KyDisplayTestWindow";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hFrame_ = CreateWindowExA(0, "KyDisplayTestWindow", "display test", WS_VISIBLE, 0, 0, kFrameW, kFrameH, nullptr,
                              nullptr, nullptr, nullptr);
    hChild_ =
        CreateWindowExA(0, "KyDisplayTestWindow", "", WS_CHILD | WS_VISIBLE, kChild.left, kChild.top,
                        kChild.right - kChild.left, kChild.bottom - kChild.top, hFrame_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hFrame_ && hChild_);
    xFrame_ = KyGetDisplayWindowId(hFrame_);
    xChild_ = KyGetDisplayWindowId(hChild_);
    ASSERT_TRUE(xFrame_ && xChild_);
    ASSERT_TRUE(PumpUntil([&] { return x_.Viewable(xChild_); }));
    Pump(50);
    g_seen.clear();
  }
  void TearDown() override {
    if (hFrame_) DestroyWindow(hFrame_);
    g_seen.clear();
  }

  // The time is only against a hang: sanitizer builds run many times slower.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000) { return KyPumpMessagesUntil(done, ms); }
  void Pump(DWORD ms) {
    KyPumpMessagesUntil([] { return false; }, ms);
  }
  // Pumps until a message msg for hWnd came; the first such.
  const Seen* WaitFor(HWND hWnd, UINT msg) {
    const Seen* found = nullptr;
    PumpUntil([&] {
      for (const Seen& s : g_seen)
        if (s.hWnd == hWnd && s.msg == msg) return (found = &s) != nullptr;
      return false;
    });
    return found;
  }
  // Puts the pointer at (x, y) of the child.
  void PointAt(int x, int y) {
    int rx, ry;
    x_.ToRoot(xChild_, x, y, &rx, &ry);
    x_.MovePointer(rx, ry);
  }
  // The child's pixels as its surface holds them.
  std::vector<std::uint32_t> SurfacePixels() {
    auto surface = KyGetWindowSurface(hChild_);
    std::lock_guard<KyWindowSurface> lock(*surface);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(surface->Width()) * surface->Height());
    std::memcpy(out.data(), surface->Bits(), out.size() * 4);
    for (std::uint32_t& p : out) p &= 0xFFFFFF;
    return out;
  }
  std::vector<std::uint32_t> ScreenPixels() {
    return x_.Image(xChild_, 0, 0, kChild.right - kChild.left, kChild.bottom - kChild.top);
  }

  KyXClient x_;
  HWND hFrame_ = nullptr, hChild_ = nullptr;
  std::uint32_t xFrame_ = 0, xChild_ = 0;
};

TEST_F(DisplayWindowTest, WindowsAppearAtTheirSizeAndShowWhatTheirDcGets) {
  int x, y, w, h;
  ASSERT_TRUE(x_.Geometry(xFrame_, &x, &y, &w, &h));
  EXPECT_EQ(w, kFrameW);
  EXPECT_EQ(h, kFrameH);
  ASSERT_TRUE(x_.Geometry(xChild_, &x, &y, &w, &h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{20, 10, 200, 100}));

  // A picture with a different value in every pixel, blitted into the window's DC.
  const int cw = w, ch = h;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cw;
  info.bmiHeader.biHeight = -ch;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bmp);
  HGDIOBJ old = SelectObject(mem, bmp);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int i = 0; i < cw * ch; ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  HDC dc = GetDC(hChild_);
  ASSERT_TRUE(BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(ScreenPixels(), SurfacePixels());
  // An inverting line shows too.
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 5, 50, nullptr);
  LineTo(dc, 150, 50);
  EXPECT_EQ(ScreenPixels(), SurfacePixels());
  EXPECT_EQ(x_.Image(xChild_, 10, 50, 1, 1)[0], ~px[50 * cw + 10] & 0xFFFFFF);
  ReleaseDC(hChild_, dc);

  // Another client paints over the window; the exposure brings the pixels
  // back from the surface and makes the area part of the update area.
  xcb_gcontext_t gc = xcb_generate_id(x_.Conn());
  const std::uint32_t black = 0;
  xcb_create_gc(x_.Conn(), gc, xChild_, XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t r{0, 0, static_cast<uint16_t>(cw), static_cast<uint16_t>(ch)};
  xcb_poly_fill_rectangle(x_.Conn(), xChild_, gc, 1, &r);
  x_.Sync();
  ASSERT_NE(ScreenPixels(), SurfacePixels());
  g_seen.clear();
  xcb_clear_area(x_.Conn(), 1, xChild_, 30, 20, 40, 30);
  x_.Sync();
  const Seen* paint = WaitFor(hChild_, WM_PAINT);
  ASSERT_NE(paint, nullptr);
  const std::vector<std::uint32_t> screen = x_.Image(xChild_, 30, 20, 40, 30);
  const std::vector<std::uint32_t> all = SurfacePixels();
  for (int yy = 0; yy < 30; ++yy)
    for (int xx = 0; xx < 40; ++xx) ASSERT_EQ(screen[yy * 40 + xx], all[(20 + yy) * cw + 30 + xx]) << xx << "," << yy;
  xcb_free_gc(x_.Conn(), gc);

  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

TEST_F(DisplayWindowTest, PointerWheelAndKeysBecomeMessagesWithTheirFlags) {
  // A press, a move beyond the window (the capture keeps it) and the release.
  PointAt(30, 40);
  g_seen.clear();
  x_.Button(1, true);
  PointAt(250, 60);
  x_.Button(1, false);
  ASSERT_NE(WaitFor(hChild_, WM_LBUTTONUP), nullptr);
  // From the press on (a move to the start point may still come first).
  std::vector<Seen> mouse;
  for (const Seen& s : g_seen)
    if ((s.msg >= WM_MOUSEMOVE && s.msg <= WM_MBUTTONDBLCLK) && (!mouse.empty() || s.msg == WM_LBUTTONDOWN))
      mouse.push_back(s);
  ASSERT_GE(mouse.size(), 3u);
  EXPECT_EQ(mouse.front().msg, WM_LBUTTONDOWN);
  EXPECT_EQ(mouse.front().wParam, MK_LBUTTON);
  EXPECT_EQ(GET_X_LPARAM(mouse.front().lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(mouse.front().lParam), 40);
  const Seen& move = mouse[mouse.size() - 2];
  EXPECT_EQ(move.hWnd, hChild_);  // captured: outside the window and still its own
  EXPECT_EQ(move.msg, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 250);
  EXPECT_EQ(move.wParam, MK_LBUTTON);
  EXPECT_EQ(mouse.back().msg, WM_LBUTTONUP);
  EXPECT_EQ(mouse.back().wParam, 0u);

  // Two quick clicks on a window whose class takes double clicks; the right
  // button with Shift held.
  PointAt(60, 60);
  g_seen.clear();
  for (int i = 0; i < 2; ++i) {
    x_.Button(1, true);
    x_.Button(1, false);
  }
  EXPECT_NE(WaitFor(hChild_, WM_LBUTTONDBLCLK), nullptr);
  x_.Key(0xFFE1, true);  // Shift_L
  x_.Button(3, true);
  x_.Button(3, false);
  x_.Key(0xFFE1, false);
  const Seen* right = WaitFor(hChild_, WM_RBUTTONDOWN);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->wParam, MK_RBUTTON | MK_SHIFT);

  // The wheel: the child does not take it, so its default procedure hands it
  // to the frame; wheel messages carry the pointer's screen position.
  g_seen.clear();
  x_.Button(4, true);
  x_.Button(4, false);
  const Seen* wheel = WaitFor(hFrame_, WM_MOUSEWHEEL);
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel->wParam)), WHEEL_DELTA);
  RECT rc;
  GetWindowRect(hChild_, &rc);
  EXPECT_EQ(GET_X_LPARAM(wheel->lParam), rc.left + 60);
  EXPECT_EQ(GET_Y_LPARAM(wheel->lParam), rc.top + 60);

  // Keys go to the focus window.
  SetFocus(hChild_);
  g_seen.clear();
  x_.Key('a', true);
  x_.Key('a', false);
  const Seen* key = WaitFor(hChild_, WM_KEYUP);
  ASSERT_NE(key, nullptr);
  std::vector<UINT> keys;
  for (const Seen& s : g_seen)
    if (s.msg == WM_KEYDOWN || s.msg == WM_KEYUP || s.msg == WM_CHAR) keys.push_back(s.msg);
  EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  for (const Seen& s : g_seen) {
    if (s.msg == WM_KEYDOWN) {
      EXPECT_EQ(s.wParam, static_cast<WPARAM>('A'));
    } else if (s.msg == WM_CHAR) {
      EXPECT_EQ(s.wParam, static_cast<WPARAM>('a'));
    }
  }
}

TEST_F(DisplayWindowTest, TheUsersResizeReachesTheWindowsThreadWithTheLastSize) {
  x_.Resize(xFrame_, 400, 300);
  x_.Resize(xFrame_, 500, 350);
  ASSERT_TRUE(PumpUntil([&] {
    RECT rc;
    GetClientRect(hFrame_, &rc);
    return rc.right == 500 && rc.bottom == 350;
  }));
  Pump(100);
  int sizes = 0;
  for (const Seen& s : g_seen)
    if (s.hWnd == hFrame_ && s.msg == WM_SIZE) {
      ++sizes;
      EXPECT_LE(LOWORD(s.lParam), 500);
    }
  EXPECT_GE(sizes, 1);
  EXPECT_LE(sizes, 2);
  // The surface follows, and the server keeps the user's size.
  EXPECT_EQ(KyGetWindowSurface(hFrame_)->Width(), 500);
  int x, y, w, h;
  ASSERT_TRUE(x_.Geometry(xFrame_, &x, &y, &w, &h));
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 350);
}

TEST_F(DisplayWindowTest, TheCloseButtonClosesTheWindow) {
  x_.Close(xFrame_);
  ASSERT_NE(WaitFor(hFrame_, WM_CLOSE), nullptr);
  EXPECT_FALSE(IsWindow(hFrame_));
  EXPECT_FALSE(IsWindow(hChild_));
  x_.Sync();
  EXPECT_FALSE(x_.Exists(xChild_));
  EXPECT_FALSE(x_.Exists(xFrame_));
  hFrame_ = nullptr;
}

}  // namespace
}  // namespace kytest
