// Mouse and key input as a display would deliver it: capture, focus, key
// state, double clicks, mouse activation and typed characters.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/window/WinUser.h"
#include "tests/platform/window/TestWindow.h"

using kytest::MakeWindow;
using kytest::Received;
using kytest::Recorder;

namespace {

// Capture, focus and pressed keys outlive a single test, so the input is reset on both sides: a
// test that stops at a failed ASSERT may leave a button down or a window captured.
class Input : public ::testing::Test {
 protected:
  void SetUp() override { kytest::ResetInput(); }
  void TearDown() override { kytest::ResetInput(); }
};

TEST_F(Input, CaptureTakesTheMouseWithCoordinatesOfTheCaptureWindow) {
  Recorder parentRec, leftRec, rightRec;
  HWND parent = MakeWindow(&parentRec, 300, 100);
  HWND left = MakeWindow(&leftRec, 100, 100, parent, 0, 0);
  HWND right = MakeWindow(&rightRec, 100, 100, parent, 150, 0);
  // The messages from creating the windows are taken and cleared first, so the counts below cover
  // only the capture steps.
  kytest::DrainPending();
  leftRec.Clear();
  rightRec.Clear();

  EXPECT_EQ(SetCapture(left), nullptr);
  EXPECT_EQ(GetCapture(), left);
  // Capture belongs to a thread, so another thread sees none. The get() waits for that thread
  // before the test goes on.
  std::async(std::launch::async, [] { EXPECT_EQ(GetCapture(), nullptr); }).get();  // not that thread's
  ASSERT_TRUE(KyInjectMouse(right, WM_MOUSEMOVE, 10, 20));  // the pointer is over the right window
  kytest::DrainPending();
  EXPECT_EQ(rightRec.Count(WM_MOUSEMOVE), 0u);
  ASSERT_EQ(leftRec.Count(WM_MOUSEMOVE), 1u);
  const LPARAM pos = leftRec.Of(WM_MOUSEMOVE)[0].lParam;
  // The point is given relative to the right window, which starts at x = 150 in the parent, while
  // the left one starts at 0: 150 + 10 = 160. Both share the same top edge, so y stays 20.
  EXPECT_EQ(GET_X_LPARAM(pos), 160);
  EXPECT_EQ(GET_Y_LPARAM(pos), 20);

  // Capture moves to the right window: the left one is told.
  EXPECT_EQ(SetCapture(right), left);
  ASSERT_EQ(leftRec.Count(WM_CAPTURECHANGED), 1u);
  EXPECT_EQ(leftRec.Of(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(right));
  ASSERT_TRUE(KyInjectMouse(left, WM_MOUSEMOVE, 5, 5));  // left of the capture window: negative x
  kytest::DrainPending();
  ASSERT_EQ(rightRec.Count(WM_MOUSEMOVE), 1u);
  // The left window starts 150 to the left of the capture window, so 5 becomes 5 - 150 = -145.
  // GET_X_LPARAM keeps the sign; the plain low word would read as 65391.
  EXPECT_EQ(GET_X_LPARAM(rightRec.Of(WM_MOUSEMOVE)[0].lParam), -145);

  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(rightRec.Count(WM_CAPTURECHANGED), 1u);
  ASSERT_TRUE(KyInjectMouse(left, WM_MOUSEMOVE, 1, 1));
  kytest::DrainPending();
  // The recorder was not cleared in between: one move came through the capture, and this second
  // one arrives directly.
  EXPECT_EQ(leftRec.Count(WM_MOUSEMOVE), 2u);

  SetCapture(left);
  // Destroying the parent destroys its children too, among them the left window that holds the
  // capture.
  DestroyWindow(parent);  // the capture window goes: no capture is left
  EXPECT_EQ(GetCapture(), nullptr);
  // With no window named and no capture there is nobody to receive the move, so the injection
  // reports false.
  EXPECT_FALSE(KyInjectMouse(nullptr, WM_MOUSEMOVE, 1, 1));
}

TEST_F(Input, FocusChangesAreAnnouncedAndKeysGoToTheFocusWindow) {
  Recorder aRec, bRec;
  HWND a = MakeWindow(&aRec), b = MakeWindow(&bRec);
  EXPECT_FALSE(KyInjectKey('K', true));  // nobody has the focus
  KyInjectKey('K', false);

  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetFocus(), a);
  ASSERT_EQ(aRec.Count(WM_SETFOCUS), 1u);
  // WM_SETFOCUS carries the window that lost the focus, zero here because there was none.
  // WM_KILLFOCUS below carries the window that gains it.
  EXPECT_EQ(aRec.Of(WM_SETFOCUS)[0].wParam, 0u);
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(aRec.Count(WM_KILLFOCUS), 1u);
  EXPECT_EQ(aRec.Of(WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(bRec.Of(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));
  // Focus is kept per thread, so this thread sees none and can't give it to a window it doesn't
  // own. The check after get() shows that the refused call left b focused.
  std::async(std::launch::async, [&] {
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(a), nullptr);  // a window of another thread is refused
  }).get();
  EXPECT_EQ(GetFocus(), b);

  // Keys typed from another thread (a display) reach b on this thread.
  std::thread([] {
    KyInjectKey(VK_DELETE, true);
    KyInjectKey(VK_DELETE, false);
  }).join();
  // Injecting only queues the keys. The join above makes sure both are queued before they are
  // drained.
  kytest::DrainPending();
  auto downs = bRec.Of(WM_KEYDOWN), ups = bRec.Of(WM_KEYUP);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_DELETE));
  // The procedure ran on the thread that owns the window, although another thread injected the
  // key.
  EXPECT_EQ(downs[0].idThread, std::this_thread::get_id());
  EXPECT_EQ(aRec.Count(WM_KEYDOWN), 0u);

  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(a);
}

TEST_F(Input, TranslateTypesCharactersWithShiftAndControl) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  SetFocus(h);
  struct Case {
    int vk;
    bool shift, ctrl;
    WPARAM ch;  // 0: no WM_CHAR
  };
  // Control with a letter types its place in the alphabet: 'Z' - 'A' + 1 = 90 - 65 + 1 = 26.
  // Delete sends key messages but types no character.
  const Case cases[] = {
      {'A', false, false, 'a'}, {'A', true, false, 'A'},         {'Z', false, true, 26},       {'1', true, false, '!'},
      {'7', false, false, '7'}, {VK_RETURN, false, false, '\r'}, {VK_DELETE, false, false, 0},
  };
  for (const Case& c : cases) {
    rec.Clear();
    // The modifiers are pressed before the key and released after it, and all of it is queued
    // before the drain. Shift is therefore already up again when translation starts, so the
    // character must follow the state at each retrieved message.
    if (c.shift) KyInjectKey(VK_SHIFT, true);
    if (c.ctrl) KyInjectKey(VK_CONTROL, true);
    KyInjectKey(c.vk, true);
    KyInjectKey(c.vk, false);
    if (c.shift) KyInjectKey(VK_SHIFT, false);
    if (c.ctrl) KyInjectKey(VK_CONTROL, false);
    kytest::DrainPending();
    auto chars = rec.Of(WM_CHAR);
    if (c.ch) {
      ASSERT_EQ(chars.size(), 1u) << "vk " << c.vk;
      EXPECT_EQ(chars[0].wParam, c.ch) << "vk " << c.vk;
    } else {
      EXPECT_TRUE(chars.empty()) << "vk " << c.vk;
    }
  }
  DestroyWindow(h);
}

// GetKeyState follows the input this thread has taken, not the device.
TEST_F(Input, KeyStateAndMouseFlagsFollowTheRetrievedInput) {
  Recorder rec;
  SHORT shiftInHandler = 0, buttonInHandler = 0, ctrlInHandler = 0;
  // The hook samples the key state while the press is being handled, then returns nullopt so that
  // default handling still runs.
  rec.fnHook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) {
      shiftInHandler = GetKeyState(VK_SHIFT);
      ctrlInHandler = GetKeyState(VK_CONTROL);
      buttonInHandler = GetKeyState(VK_LBUTTON);
    }
    return std::nullopt;
  };
  HWND h = MakeWindow(&rec);
  SetFocus(h);
  kytest::DrainPending();
  KyInjectKey(VK_SHIFT, true);
  KyInjectMouse(h, WM_LBUTTONDOWN, 3, 4);
  // A negative value means the key is down. The press is still in the queue, so this thread must
  // see Shift as up.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not yet retrieved";
  kytest::DrainPending();
  // Shift was queued ahead of the button, so the handler already sees it down; Control was never
  // pressed.
  EXPECT_LT(shiftInHandler, 0);
  EXPECT_GE(ctrlInHandler, 0);
  EXPECT_LT(buttonInHandler, 0);
  ASSERT_EQ(rec.Count(WM_LBUTTONDOWN), 1u);
  const WPARAM flags = rec.Of(WM_LBUTTONDOWN)[0].wParam;
  EXPECT_EQ(flags, MK_LBUTTON | MK_SHIFT);

  // The lowest bit flips with a press. It is noted while Shift is down, to be compared after the
  // release.
  const SHORT toggled = GetKeyState(VK_SHIFT) & 1;
  KyInjectKey(VK_SHIFT, false);
  KyInjectMouse(h, WM_LBUTTONUP, 3, 4);
  kytest::DrainPending();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, toggled);  // a release does not toggle
  // The flags of a release show the state after it, so the left button no longer counts as down.
  EXPECT_EQ(rec.Of(WM_LBUTTONUP)[0].wParam, 0u);
  DestroyWindow(h);
}

TEST_F(Input, ASecondQuickPressIsADoubleClickOnlyForDoubleClickClasses) {
  struct Case {
    const char* cls;
    std::vector<UINT> expected;
  };
  // Both classes get the same three presses at one spot. Only the second can become a double
  // click; the third must be a plain press again, not a second double click.
  const Case cases[] = {
      {kytest::kDblClass, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN}},
      {kytest::kClass, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    HWND h = MakeWindow(&rec, 100, 80, nullptr, 0, 0, c.cls);
    SetFocus(h);
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN})
      KyInjectMouse(h, m, 10, 10);  // the third press after a double click starts anew
    // Releases the third press so that no button stays down for the next case; the extra entry is
    // dropped from the result below.
    KyInjectMouse(h, WM_LBUTTONUP, 10, 10);
    kytest::DrainPending();
    std::vector<UINT> got;
    // The range covers the left button's press, release and double click, which have consecutive
    // values, and drops focus and other messages.
    for (UINT m : rec.Messages())
      if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) got.push_back(m);
    got.pop_back();  // the closing release
    EXPECT_EQ(got, c.expected) << c.cls;
    DestroyWindow(h);
  }

  // Too far apart: two presses.
  Recorder rec;
  HWND h = MakeWindow(&rec, 100, 80, nullptr, 0, 0, kytest::kDblClass);
  SetFocus(h);
  // The second press lies 3 pixels to the right, which is enough to make it a new single press
  // even for a class that takes double clicks.
  for (auto [m, x] : {std::pair{WM_LBUTTONDOWN, 10}, {WM_LBUTTONUP, 10}, {WM_LBUTTONDOWN, 13}, {WM_LBUTTONUP, 13}})
    KyInjectMouse(h, m, x, 10);
  kytest::DrainPending();
  EXPECT_EQ(rec.Count(WM_LBUTTONDOWN), 2u);
  EXPECT_EQ(rec.Count(WM_LBUTTONDBLCLK), 0u);
  DestroyWindow(h);
}

TEST_F(Input, APressOnAWindowWithoutFocusAsksForActivationAndMayBeEaten) {
  Recorder rec;
  LRESULT answer = MA_ACTIVATE;
  rec.fnHook = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The answer is captured by reference, so the test can change the window's behaviour between
    // its two halves.
    if (m == WM_MOUSEACTIVATE) {
      if (answer == MA_ACTIVATE) SetFocus(hw);  // as a control activating on a click
      return answer;
    }
    return std::nullopt;
  };
  HWND h = MakeWindow(&rec);
  answer = MA_NOACTIVATEANDEAT;
  KyInjectMouse(h, WM_LBUTTONDOWN, 1, 1);
  KyInjectMouse(h, WM_LBUTTONUP, 1, 1);
  kytest::DrainPending();
  EXPECT_EQ(rec.Count(WM_MOUSEACTIVATE), 1u);
  EXPECT_EQ(rec.Count(WM_LBUTTONDOWN), 0u);  // eaten
  // Only the press is eaten; its release still reaches the window.
  EXPECT_EQ(rec.Count(WM_LBUTTONUP), 1u);

  answer = MA_ACTIVATE;
  rec.Clear();
  KyInjectMouse(h, WM_RBUTTONDOWN, 1, 1);
  KyInjectMouse(h, WM_RBUTTONUP, 1, 1);
  KyInjectMouse(h, WM_RBUTTONDOWN, 1, 1);  // now focused: no further question
  KyInjectMouse(h, WM_RBUTTONUP, 1, 1);
  kytest::DrainPending();
  // The first right press asks and the hook sets the focus, so the second press finds the window
  // focused and doesn't ask again.
  ASSERT_EQ(rec.Count(WM_MOUSEACTIVATE), 1u);
  // The high word names the mouse message that led to the question.
  EXPECT_EQ(HIWORD(rec.Of(WM_MOUSEACTIVATE)[0].lParam), WM_RBUTTONDOWN);
  EXPECT_EQ(rec.Count(WM_RBUTTONDOWN), 2u);
  EXPECT_EQ(GetFocus(), h);
  DestroyWindow(h);
}

}  // namespace
