/*
 * Checks events through the wait call: a manual-reset event stays signalled until it is reset, an
 * auto-reset one is used up by a single successful wait. A wait of 0 ms reads the state without
 * blocking, but on an auto-reset event it also takes the signal, so the order of the checks
 * matters. Tests with threads count releases in atomics and poll them with a generous limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/Event.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls cond every few ms for up to 5 s.
template <class Cond>
bool Eventually(Cond cond) {
  for (int i = 0; i < 1000; ++i) {
    if (cond()) return true;
    Sleep(5);
  }
  // Catches a condition that came true during the last sleep.
  return cond();
}

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(e));
}

TEST(EventTest, InitiallySignalledAutoResetReleasesOneWait) {
  HANDLE e = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(EventTest, WaitTimesOutAfterItsTime) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  const auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 120), WAIT_TIMEOUT);
  // One millisecond less than the wait, as the elapsed time is cut down to whole milliseconds.
  EXPECT_GE(MillisecondsSince(start), 119);
  CloseHandle(e);
}

TEST(EventTest, SetFromAnotherThreadEndsATimedWait) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([e] {
    Sleep(50);
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, 10000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // consumed by the wait
  CloseHandle(e);
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSetManualResetReleasesAll) {
  for (const BOOL manual : {FALSE, TRUE}) {
    SCOPED_TRACE(manual ? "manual" : "auto");
    HANDLE e = CreateEvent(nullptr, manual, FALSE, nullptr);
    std::atomic<int> released{0};
    // Captures by reference, so both threads must be joined before released and e go out of scope.
    auto waiter = [&] {
      EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
      ++released;
    };
    std::thread a(waiter);
    std::thread b(waiter);
    // Gives both threads time to reach their wait. A slower one still gets through, because the
    // event keeps its signal until a wait takes it.
    Sleep(30);
    EXPECT_EQ(released.load(), 0);
    SetEvent(e);
    if (manual) {
      EXPECT_TRUE(Eventually([&] { return released.load() == 2; }));
    } else {
      EXPECT_TRUE(Eventually([&] { return released.load() == 1; }));
      // Leaves time for a second release that must not happen. The next SetEvent then frees the
      // other waiter, without which the joins would never return.
      Sleep(50);
      EXPECT_EQ(released.load(), 1);
      SetEvent(e);
      EXPECT_TRUE(Eventually([&] { return released.load() == 2; }));
    }
    a.join();
    b.join();
    CloseHandle(e);
  }
}

TEST(EventTest, BadHandlesAreRefused) {
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_FALSE(ResetEvent(INVALID_HANDLE_VALUE));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(nullptr));
  // A valid handle of another kind, to show that the type is checked and not just the handle
  // value.
  HANDLE s = CreateSemaphore(nullptr, 1, 1, nullptr);
  EXPECT_FALSE(SetEvent(s));  // not an event
  CloseHandle(s);
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "named"), nullptr);  // no named events
}

}  // namespace
