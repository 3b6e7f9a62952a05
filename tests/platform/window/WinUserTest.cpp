// Windows, queues, posting and sending across threads, timers, the pump and
// painting, with real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "platform/window/KyWindowSurface.h"
#include "platform/window/WinUser.h"
#include "tests/platform/window/TestWindow.h"

using namespace std::chrono_literals;
using kytest::MakeWindow;
using kytest::PumpFor;
using kytest::Received;
using kytest::Recorder;

namespace {

using Clock = std::chrono::steady_clock;

// Tests add at most 2 to this id, so a filter from WM_TEST to WM_TEST + 2 covers every private
// message used here and keeps paints and timer ticks out.
constexpr UINT WM_TEST = WM_USER + 1000;

// ------------------------------------------------------------ lifetime

TEST(WindowLifetime, CreateSendsCreateThenSizeAndDestroyTearsDownChildrenFirstOut) {
  Recorder parentRec, childRec;
  HWND parent = MakeWindow(&parentRec, 120, 90);
  ASSERT_NE(parent, nullptr);
  HWND child = MakeWindow(&childRec, 30, 20, parent, 10, 5);
  ASSERT_NE(child, nullptr);

  auto created = parentRec.All();
  ASSERT_GE(created.size(), 2u);
  EXPECT_EQ(created[0].nMsg, WM_CREATE);
  EXPECT_EQ(created[1].nMsg, WM_SIZE);
  EXPECT_EQ(created[1].wParam, SIZE_RESTORED);
  // WM_SIZE packs the client width into the low word of lParam and the height into the high word:
  // 120 by 90 arrives as 90 * 65536 + 120 = 5898360.
  EXPECT_EQ(LOWORD(created[1].lParam), 120);
  EXPECT_EQ(HIWORD(created[1].lParam), 90);
  EXPECT_EQ(GetParent(child), parent);

  RECT rc;
  ASSERT_TRUE(GetClientRect(child, &rc));
  EXPECT_EQ(rc.right, 30);
  EXPECT_EQ(rc.bottom, 20);

  parentRec.Clear();
  childRec.Clear();
  // One list for both windows shows the order across them.
  std::vector<std::pair<HWND, UINT>> order;
  // The empty optional lets the message go on after it was noted, so the hook only watches. It
  // holds order by reference, which is sound because both windows are gone before order leaves
  // scope.
  auto log = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY || m == WM_NCDESTROY) order.emplace_back(h, m);
    return std::nullopt;
  };
  parentRec.fnHook = log;
  childRec.fnHook = log;
  ASSERT_TRUE(DestroyWindow(parent));
  // WM_DESTROY runs from the parent down and WM_NCDESTROY from the child up, so a parent is still
  // there while its child is being torn down.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // A stale handle is refused rather than followed: the post and the second destroy return FALSE,
  // and the send returns 0 without waiting for anyone.
  EXPECT_FALSE(PostMessageA(parent, WM_TEST, 0, 0));
  EXPECT_EQ(SendMessageA(child, WM_TEST, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST(WindowLifetime, CreateFailsForUnknownClassOrRefusedCreate) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  Recorder rec;
  // A result of -1 for WM_CREATE refuses the window. It still gets one WM_DESTROY, so a procedure
  // can release what it had set up, but WM_SIZE, which otherwise follows WM_CREATE, is not sent.
  rec.fnHook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(MakeWindow(&rec), nullptr);
  EXPECT_EQ(rec.Count(WM_DESTROY), 1u);
  EXPECT_EQ(rec.Count(WM_SIZE), 0u);
}

TEST(WindowLifetime, ClassNamesAreCaseInsensitiveUniqueAndHeldByTheirWindows) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KyLifetimeClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  wc.lpszClassName = "kylifetimeCLASS";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "KYLIFETIMECLASS", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // The class cannot go while h still uses its procedure; the same call succeeds once h is
  // destroyed.
  EXPECT_FALSE(UnregisterClassA("KyLifetimeClass", nullptr));
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("KyLifetimeClass", nullptr));
}

TEST(WindowLifetime, OnlyTheOwnerThreadDestroysAndTheThreadsEndDestroysItsWindows) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  // Waiting on the future puts the refused attempt before the IsWindow check and keeps h and rec
  // alive for the thread that uses them.
  std::async(std::launch::async, [&] { EXPECT_FALSE(DestroyWindow(h)); }).get();
  EXPECT_TRUE(IsWindow(h));
  DestroyWindow(h);

  // A window left behind by a thread dies with the thread; what was queued
  // for it goes to its discard procedure.
  static std::atomic<int> discarded{0};
  // The discard procedure is a plain function pointer and its lambda cannot capture, hence the
  // static counter. It outlives the test, so a repeated run has to start it from zero.
  discarded = 0;
  HWND orphan = nullptr;
  // This thread never pumps, so both messages are still queued when it ends. The join also makes
  // its write to orphan visible to the checks below.
  std::thread([&] {
    orphan = MakeWindow(nullptr);
    KySetDiscardProc(orphan, [](HWND, UINT, WPARAM, LPARAM) { ++discarded; });
    PostMessageA(orphan, WM_TEST, 0, 0);
    PostMessageA(orphan, WM_TEST, 0, 0);
  }).join();
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(discarded.load(), 2);
  EXPECT_FALSE(PostMessageA(orphan, WM_TEST, 0, 0));
}

// Heap blocks handed over in lParam are not lost when the window goes
// before the pump got to them.
TEST(WindowLifetime, DestroyHandsQueuedMessagesToTheDiscardProcOnly) {
  static std::vector<UINT> seen;
  seen.clear();
  HWND h = MakeWindow(nullptr);
  HWND other = MakeWindow(nullptr);
  ASSERT_TRUE(KySetDiscardProc(h, [](HWND, UINT m, WPARAM, LPARAM l) {
    seen.push_back(m);
    std::free(reinterpret_cast<void*>(l));
  }));
  // Each block belongs to its message once posted. Nothing pumps before DestroyWindow, so the
  // discard procedure is the one place that frees all three.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(h, WM_TEST + i, 0, reinterpret_cast<LPARAM>(std::malloc(16))));
  ASSERT_TRUE(PostMessageA(other, WM_TEST, 0, 0));
  DestroyWindow(h);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_TEST, WM_TEST + 1, WM_TEST + 2}));
  MSG msg;
  // Messages of h would match this range as well, so finding the one for other first shows that
  // the queue was cleared by window and not as a whole.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TEST, WM_TEST + 2, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, other);  // the other window's message stays
  DestroyWindow(other);
}

// ------------------------------------------------------------ posting

TEST(Posting, MessagesFromManyThreadsAllArriveOnTheWindowThreadInPerThreadOrder) {
  constexpr int kThreads = 4, kEach = 500;
  Recorder rec;
  HWND h = MakeWindow(&rec);
  std::vector<std::thread> workers;
  std::atomic<int> failed{0};
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        if (!PostMessageA(h, WM_TEST, static_cast<WPARAM>(t), i)) ++failed;
    });
  // Pumping starts while the workers are still posting. It ends when 4 * 500 = 2000 messages have
  // been handled, or after ten seconds.
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return rec.Count(WM_TEST) == kThreads * kEach; }, 10000));
  for (auto& w : workers) w.join();
  EXPECT_EQ(failed.load(), 0);
  std::vector<LPARAM> next(kThreads, 0);
  // wParam names the sending thread and lParam is its running number, so next holds the number due
  // from each thread. The order (0,0), (1,0), (0,1) passes, while (0,1) before (0,0) fails; order
  // between threads is left open.
  for (const Received& r : rec.Of(WM_TEST)) {
    EXPECT_EQ(r.idThread, std::this_thread::get_id());
    EXPECT_EQ(r.lParam, next[r.wParam]++);
  }
  DestroyWindow(h);
}

TEST(Posting, FiltersAndPeekWithoutRemoving) {
  Recorder recA, recB;
  HWND a = MakeWindow(&recA), b = MakeWindow(&recB);
  kytest::DrainPending();  // first paints
  PostMessageA(a, WM_TEST, 1, 0);
  PostMessageA(b, WM_TEST + 1, 2, 0);
  PostMessageA(nullptr, WM_TEST + 2, 3, 0);  // thread message

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));  // still there
  EXPECT_EQ(msg.wParam, 2u);
  // The handle value -1 selects only messages without a window, so the two window messages posted
  // earlier are passed over.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TEST + 1, WM_TEST + 1, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  // The message for b and the thread message have been removed by now, so the unfiltered call must
  // return the one for a. GetMessageA would block here if that one had been lost.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TEST, WM_TEST + 2, PM_REMOVE));

  HWND gone = MakeWindow(nullptr);
  DestroyWindow(gone);
  // A bad window gives -1, not FALSE, so a loop that only tests for nonzero would keep running on
  // this error.
  EXPECT_EQ(GetMessageA(&msg, gone, 0, 0), -1);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Posting, QuitEndsThePumpAndStaysForTheOuterLoop) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  PostMessageA(h, WM_TEST, 0, 0);
  PostQuitMessage(7);
  EXPECT_FALSE(KyPumpMessagesUntil([] { return false; }, 2000));
  EXPECT_EQ(rec.Count(WM_TEST), 1u);  // posted before the quit: handled first
  MSG msg;
  // The pump also returns false on a timeout; finding WM_QUIT with its exit code still in the
  // queue tells the two apart. Taking it out here keeps it from ending the pump of a later test on
  // this thread.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(h);
}

// ------------------------------------------------------------ sending

TEST(Sending, OnTheOwnerThreadItIsADirectCall) {
  Recorder rec;
  rec.fnHook = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TEST) return static_cast<LRESULT>(w * 2);
    return std::nullopt;
  };
  HWND h = MakeWindow(&rec);
  // Nothing pumps in this test, so the answer 21 * 2 = 42 can only come from a direct call of the
  // procedure.
  EXPECT_EQ(SendMessageA(h, WM_TEST, 21, 0), 42);
  DestroyWindow(h);
}

TEST(Sending, FromAnotherThreadItRunsOnTheWindowThreadAndTheSenderWaits) {
  Recorder rec;
  rec.fnHook = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TEST) return static_cast<LRESULT>(w + 1);
    return std::nullopt;
  };
  HWND h = MakeWindow(&rec);
  std::atomic<bool> returned{false};
  std::atomic<LRESULT> result{0};
  std::thread sender([&] {
    result = SendMessageA(h, WM_TEST, 41, 0);
    returned = true;
  });
  // The window thread sleeps without pumping, so the send cannot be answered yet. A sender that
  // returned in this time would not have waited.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned.load()) << "the sender must wait for the window thread";
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return returned.load(); }, 5000));
  sender.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(rec.Count(WM_TEST), 1u);
  EXPECT_EQ(rec.Of(WM_TEST)[0].idThread, std::this_thread::get_id());
  DestroyWindow(h);
}

TEST(Sending, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  // The window thread sends to a window of a second thread whose procedure
  // sends back: the first sender answers while it waits.
  Recorder mainRec;
  HWND mainWnd = MakeWindow(&mainRec);
  std::promise<HWND> made;
  std::atomic<bool> stop{false};
  std::thread other([&] {
    Recorder rec;
    rec.fnHook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // The nested send reaches the main thread while that thread is itself blocked in
      // SendMessageA. It answers 10 from inside its wait, this hook adds 1, and the outer send
      // returns 11.
      if (m == WM_TEST) return SendMessageA(mainWnd, WM_TEST + 1, 0, 0) + 1;
      return std::nullopt;
    };
    HWND h = MakeWindow(&rec);
    made.set_value(h);
    KyPumpMessagesUntil([&] { return stop.load(); }, 10000);
    DestroyWindow(h);
  });
  HWND otherWnd = made.get_future().get();
  // The hook is set before the first send and on the thread that will run it, so the nested call
  // finds it in place without a lock.
  mainRec.fnHook = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TEST + 1) return 10;
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageA(otherWnd, WM_TEST, 0, 0), 11);
  // The other thread has to leave its pump and destroy its window itself, since only the owner
  // thread may do so.
  stop = true;
  other.join();
  DestroyWindow(mainWnd);
}

TEST(Sending, AWaitingSenderIsReleasedWhenTheWindowGoes) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  std::atomic<bool> returned{false};
  // The start value differs from 0, so the check below shows that SendMessageA really delivered a
  // result. The join orders the write before the read, which is why a plain variable will do.
  LRESULT result = -5;
  std::thread sender([&] {
    result = SendMessageA(h, WM_TEST, 0, 0);
    returned = true;
  });
  // This gives the sender time to be waiting. If it comes later than that, it meets a destroyed
  // window and gets 0 too, so the checks hold either way.
  std::this_thread::sleep_for(30ms);
  DestroyWindow(h);  // without pumping: the send is never handled
  sender.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(rec.Count(WM_TEST), 0u);
}

// ------------------------------------------------------------ timers

TEST(Timers, TicksArriveOnTheWindowThreadAndAreCoalescedWhileThePumpIsBusy) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  // The thread that sets the timer is gone before the first tick is handled; ticks belong to the
  // window's thread, not to the one that called SetTimer.
  std::thread([&] { EXPECT_EQ(SetTimer(h, 100, 50, nullptr), 100u); }).join();
  std::this_thread::sleep_for(300ms);  // six periods without pumping
  kytest::DrainPending();
  auto ticks = rec.Of(WM_TIMER);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].wParam, 100u);
  EXPECT_EQ(ticks[0].idThread, std::this_thread::get_id());
  KillTimer(h, 100);
  DestroyWindow(h);
}

TEST(Timers, APeriodicTimerKeepsTickingUntilKilledFromAnotherThread) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  ASSERT_EQ(SetTimer(h, 7, 20, nullptr), 7u);
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return rec.Count(WM_TIMER) >= 3; }, 5000));
  std::thread([&] { EXPECT_TRUE(KillTimer(h, 7)); }).join();
  // The count is taken after the kill and before pumping again. A tick still queued at that moment
  // would raise it, so KillTimer has to withdraw pending ticks as well as stop new ones.
  const auto before = rec.Count(WM_TIMER);
  PumpFor(100);
  EXPECT_EQ(rec.Count(WM_TIMER), before);
  EXPECT_FALSE(KillTimer(h, 7));
  DestroyWindow(h);
}

// Setting a running timer again restarts it: the debounce of a resize.
TEST(Timers, SettingAgainRestartsThePeriod) {
  Recorder rec;
  HWND h = MakeWindow(&rec);
  Clock::time_point lastSet;
  for (int i = 0; i < 4; ++i) {  // 400 ms in all: without the restarts it would have ticked
    // The time is taken before SetTimer, so a delay between the two lines can only lengthen the
    // measured wait and never make the 300 ms check fail.
    lastSet = Clock::now();
    SetTimer(h, 101, 300, nullptr);
    PumpFor(100);
  }
  // The timer is set at about 0, 100, 200 and 300 ms. The first setting would have ticked at 300,
  // the last is due at about 600, and this check runs near 400.
  EXPECT_EQ(rec.Count(WM_TIMER), 0u);
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return rec.Count(WM_TIMER) == 1; }, 5000));
  EXPECT_GE(Clock::now() - lastSet, 300ms);
  KillTimer(h, 101);
  DestroyWindow(h);
}

TEST(Timers, RefusedWithoutAWindowAndDroppedWithIt) {
  EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
  Recorder rec;
  HWND h = MakeWindow(&rec);
  // Id 0 is refused because SetTimer returns the id on success and 0 on failure, so a caller could
  // not tell them apart.
  EXPECT_EQ(SetTimer(h, 0, 10, nullptr), 0u);
  ASSERT_EQ(SetTimer(h, 3, 10, nullptr), 3u);
  DestroyWindow(h);
  EXPECT_EQ(SetTimer(h, 3, 10, nullptr), 0u);
  EXPECT_FALSE(KillTimer(h, 3));
  PumpFor(50);
  EXPECT_EQ(rec.Count(WM_TIMER), 0u);
}

TEST(Timers, ATimerProcIsCalledInsteadOfTheWindowProcedure) {
  static std::atomic<int> calls{0};
  calls = 0;
  Recorder rec;
  HWND h = MakeWindow(&rec);
  SetTimer(h, 5, 10, [](HWND, UINT m, UINT_PTR id, DWORD) {
    if (m == WM_TIMER && id == 5) ++calls;
  });
  EXPECT_TRUE(KyPumpMessagesUntil([] { return calls.load() >= 2; }, 5000));
  EXPECT_EQ(rec.Count(WM_TIMER), 0u);
  DestroyWindow(h);
}

// ------------------------------------------------------------ pump

TEST(Pump, WakesForAConditionSetByAnotherThreadAndTimesOut) {
  std::atomic<bool> flag{false};
  std::thread setter([&] {
    std::this_thread::sleep_for(30ms);
    flag = true;
  });
  auto start = Clock::now();
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return flag.load(); }, 10000));
  // The limit of 5 s lies well under the pump's own 10 s, so it tells waking for the flag from
  // running into the timeout.
  EXPECT_LT(Clock::now() - start, 5s);
  setter.join();

  start = Clock::now();
  EXPECT_FALSE(KyPumpMessagesUntil([] { return false; }, 60));
  EXPECT_GE(Clock::now() - start, 60ms);
}

// ------------------------------------------------------------ painting

TEST(Painting, ANewWindowPaintsOnceAndPaintWaitsForPostedMessages) {
  Recorder rec;
  HWND h = MakeWindow(&rec, 40, 30);
  // The first paint is already due when this is posted, yet the posted message has to be handled
  // before it.
  PostMessageA(h, WM_TEST, 0, 0);
  kytest::DrainPending();
  auto msgs = rec.Messages();
  ASSERT_EQ(rec.Count(WM_PAINT), 1u);  // DefWindowProcA validated it
  auto test = std::find(msgs.begin(), msgs.end(), WM_TEST);
  auto paint = std::find(msgs.begin(), msgs.end(), WM_PAINT);
  EXPECT_LT(test, paint);
  DestroyWindow(h);
}

TEST(Painting, InvalidateFromAnotherThreadGivesOnePaintOverTheUnionAndErases) {
  Recorder rec;
  HWND h = MakeWindow(&rec, 50, 40);
  kytest::DrainPending();
  rec.Clear();
  auto surface = KyGetWindowSurface(h);
  ASSERT_NE(surface, nullptr);
  surface->Fill(RECT{0, 0, 50, 40}, RGB(10, 20, 30));

  RECT painted{};
  // Starting from TRUE makes the later EXPECT_FALSE prove that BeginPaint wrote the field.
  BOOL fErase = TRUE;
  // BeginPaint validates the update region. Without it the window would stay invalid and WM_PAINT
  // would come again, breaking the count of one.
  rec.fnHook = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(hw, &ps);
    painted = ps.rcPaint;
    fErase = ps.fErase;
    EndPaint(hw, &ps);
    return 0;
  };
  std::thread([&] {
    // The union of a and b is {5, 5, 30, 25}; outside lies beyond the 50 by 40 client area and
    // adds nothing. A single TRUE is enough to erase the whole union, so (5, 5) turns white
    // although a was passed with FALSE.
    RECT a{5, 5, 10, 10}, b{20, 15, 30, 25}, outside{60, 60, 70, 70};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, TRUE);
    InvalidateRect(h, &outside, TRUE);
  }).join();
  kytest::DrainPending();
  EXPECT_EQ(rec.Count(WM_PAINT), 1u);
  EXPECT_EQ(rec.Count(WM_ERASEBKGND), 1u);
  EXPECT_EQ(painted.left, 5);
  EXPECT_EQ(painted.top, 5);
  EXPECT_EQ(painted.right, 30);
  EXPECT_EQ(painted.bottom, 25);
  EXPECT_FALSE(fErase);  // the class background did it
  EXPECT_EQ(surface->GetPixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(surface->GetPixel(29, 24), RGB(255, 255, 255));
  // Right and bottom are exclusive, so (29, 24) is the last erased pixel and (30, 25) keeps the
  // fill.
  EXPECT_EQ(surface->GetPixel(30, 25), RGB(10, 20, 30));
  DestroyWindow(h);
}

// ------------------------------------------------------------ geometry and surface

TEST(Geometry, MovingResizesTheSurfaceSendsSizeAndKeepsScreenPositions) {
  Recorder parentRec, childRec;
  HWND parent = MakeWindow(&parentRec, 200, 100, nullptr, 50, 60);
  HWND child = MakeWindow(&childRec, 40, 30, parent, 10, 20);
  auto surface = KyGetWindowSurface(child);
  surface->Fill(RECT{0, 0, 40, 30}, RGB(1, 2, 3));
  childRec.Clear();

  // SWP_NOMOVE makes the call ignore the 0, 0 position, so the child stays at 10, 20 and only its
  // size changes.
  ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 60, 10, SWP_NOMOVE | SWP_NOZORDER));
  ASSERT_EQ(childRec.Count(WM_SIZE), 1u);
  EXPECT_EQ(LOWORD(childRec.Of(WM_SIZE)[0].lParam), 60);
  EXPECT_EQ(HIWORD(childRec.Of(WM_SIZE)[0].lParam), 10);
  {
    // Holding the lock makes the three values describe one and the same size. A row takes 60 * 4 =
    // 240 bytes.
    std::lock_guard<KyWindowSurface> lock(*surface);
    EXPECT_EQ(surface->Width(), 60);
    EXPECT_EQ(surface->Height(), 10);
    EXPECT_EQ(surface->Stride(), 240);
  }
  // Going from 40 by 30 to 60 by 10 leaves 40 by 10 in common: (39, 9) is its last pixel, and
  // column 40 is new and has the white background.
  EXPECT_EQ(surface->GetPixel(39, 9), RGB(1, 2, 3));  // the overlap is kept
  EXPECT_EQ(surface->GetPixel(40, 0), RGB(255, 255, 255));

  RECT rc;
  ASSERT_TRUE(GetWindowRect(child, &rc));
  // The child's place is relative to its parent: 50 + 10 = 60 and 60 + 20 = 80, then plus the new
  // size 120 and 90.
  EXPECT_EQ(rc.left, 60);
  EXPECT_EQ(rc.top, 80);
  EXPECT_EQ(rc.right, 120);
  EXPECT_EQ(rc.bottom, 90);

  childRec.Clear();
  ASSERT_TRUE(MoveWindow(child, 0, 0, 60, 10, TRUE));  // same size: no WM_SIZE
  EXPECT_EQ(childRec.Count(WM_SIZE), 0u);
  std::async(std::launch::async, [&] { EXPECT_FALSE(MoveWindow(child, 0, 0, 1, 1, TRUE)); }).get();

  DestroyWindow(parent);
  // The surface lives on while someone holds it.
  EXPECT_EQ(surface->GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(KyGetWindowSurface(child), nullptr);
}

}  // namespace
