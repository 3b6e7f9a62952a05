/*
 * Checks a thread's life through its handle: created suspended or running, resumed, waited for or
 * polled for its exit code, and closed. Arguments are passed as plain pointers to locals of the
 * test, so each test makes sure its thread is done with them before it returns. Events serve to
 * wake a worker and to report an end that the thread's handle can no longer show.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/kernel/Event.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Thread.h"

namespace {

// A worker shaped like the engine's request threads: runs while bRunning,
// waking on its event or every 100 ms.
struct Worker {
  std::atomic<bool> bRunning{false};
  std::atomic<int> nWakes{0};
  HANDLE hEvent = nullptr;

  static DWORD Proc(LPVOID p) {
    auto* self = static_cast<Worker*>(p);
    // The flag is read only between waits, so without the event a stop can take up to 100 ms to be
    // noticed.
    while (self->bRunning) {
      WaitForSingleObject(self->hEvent, 100);
      ++self->nWakes;
    }
    return 7;
  }
};

// Reads the exit code every 10 ms until the thread has ended (at most 5 s).
DWORD PollExitCode(HANDLE thread) {
  DWORD code = STILL_ACTIVE;
  // Also ends if the exit code cannot be read. A thread still running after all 500 rounds gives
  // STILL_ACTIVE, which callers see as a wrong code.
  for (int i = 0; i < 500 && GetExitCodeThread(thread, &code) && code == STILL_ACTIVE; ++i) Sleep(10);
  return code;
}

TEST(ThreadTest, SuspendedThreadStartsOnlyWhenResumed) {
  std::atomic<bool> ran{false};
  DWORD id = 0;
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        static_cast<std::atomic<bool>*>(p)->store(true);
        return 42;
      },
      &ran, CREATE_SUSPENDED, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  Sleep(30);
  EXPECT_FALSE(ran.load());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A thread handle becomes signalled only when the thread has ended, so a suspended one times
  // out.
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);

  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_NORMAL));
  // The result is the suspend count before the call: 1 for a thread created suspended, 0 once it
  // runs or has ended.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(ran.load());
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(t), 0u);  // already started
  EXPECT_TRUE(CloseHandle(t));
}

TEST(ThreadTest, WorkerStopsOnItsRunFlagAndIsPolledToTheEnd) {
  Worker w;
  w.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(w.hEvent, nullptr);
  HANDLE t = CreateThread(nullptr, 0, Worker::Proc, &w, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(t, nullptr);
  // Set before the thread is resumed; otherwise Proc could find the flag false and return 7
  // without a single wake.
  w.bRunning = true;
  ResumeThread(t);

  // The 100 ms time-out keeps it waking without the event.
  for (int i = 0; i < 100 && w.nWakes < 2; ++i) Sleep(20);
  EXPECT_GE(w.nWakes.load(), 2);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, STILL_ACTIVE);

  // Cleared before the event is set, so that the wake-up leads straight out of the loop.
  w.bRunning = false;
  SetEvent(w.hEvent);
  // The worker uses w and its event until it returns, so its end is awaited before either goes
  // away.
  EXPECT_EQ(PollExitCode(t), 7u);
  CloseHandle(t);
  CloseHandle(w.hEvent);
}

TEST(ThreadTest, ClosingARunningThreadsHandleLetsItFinish) {
  struct Shared {
    HANDLE hGo;
    HANDLE hDone;
    std::atomic<bool> bFinished{false};
  } s{CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<Shared*>(p);
        WaitForSingleObject(s->hGo, INFINITE);
        // Set before hDone is signalled, so the test finds it true as soon as its wait ends.
        s->bFinished = true;
        SetEvent(s->hDone);
        return 0;
      },
      &s, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(CloseHandle(t));  // the thread goes on
  SetEvent(s.hGo);
  // With the thread's handle closed, hDone is the only way left to learn that it has finished with
  // s.
  EXPECT_EQ(WaitForSingleObject(s.hDone, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(s.bFinished.load());
  CloseHandle(s.hGo);
  CloseHandle(s.hDone);
}

TEST(ThreadTest, BadArgumentsAreRefused) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  DWORD code;
  EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
  // Failure is -1 because 0 is a valid result, the count of a thread that is not suspended.
  EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(GetExitCodeThread(e, &code));  // not a thread
  CloseHandle(e);
}

TEST(ThreadTest, TickCountMovesWithSleep) {
  const ULONGLONG start = GetTickCount64();
  Sleep(30);
  EXPECT_GE(GetTickCount64() - start, 30u);
}

}  // namespace
