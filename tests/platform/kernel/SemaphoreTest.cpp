/*
 * Checks that a semaphore counts down on each successful wait, up on release, and never past its
 * maximum. Since there is no call to read the count, the tests infer it from zero-time waits and
 * from the previous count that a release reports. One test uses it as a limit on running threads,
 * the others cover a wake-up from another thread and refused arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/Handle.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/Thread.h"

namespace {

TEST(SemaphoreTest, CountsDownOnWaitAndUpToItsMaximumOnRelease) {
  HANDLE s = CreateSemaphore(nullptr, 2, 3, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 30), WAIT_TIMEOUT);

  // No real count is -1, so the 0 expected next shows that the call wrote it.
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 3, &previous));  // 1 + 3 > 3: refused, unchanged
  // 1 + 2 reaches the maximum of 3 exactly and is allowed. The previous count of 1 also confirms
  // that the refused release added nothing.
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  CloseHandle(s);
}

TEST(SemaphoreTest, ReleaseFromAnotherThreadEndsAWait) {
  HANDLE s = CreateSemaphore(nullptr, 0, 1, nullptr);
  std::thread releaser([s] {
    Sleep(50);
    ReleaseSemaphore(s, 1, nullptr);
  });
  EXPECT_EQ(WaitForSingleObject(s, 10000), WAIT_OBJECT_0);
  releaser.join();
  CloseHandle(s);
}

// The tile fetch pattern: wait before starting a thread, each thread
// releases once at its end; never more than the maximum run at once.
TEST(SemaphoreTest, LimitsHowManyThreadsRunAtOnce) {
  constexpr LONG kSlots = 8;
  HANDLE s = CreateSemaphore(nullptr, kSlots, kSlots, nullptr);
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 40; ++i) {
    // From the ninth thread on, this blocks until an earlier one has released its slot.
    ASSERT_EQ(WaitForSingleObject(s, INFINITE), WAIT_OBJECT_0);
    threads.emplace_back([&] {
      const int now = ++running;
      int seen = most.load();
      // Raises most to now. A failed exchange reloads seen, so the loop ends once this thread has
      // stored its value or another has stored one at least as high.
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      Sleep(2);
      // Must come before the release: otherwise the next thread could start while this one is
      // still counted, and most could reach 9.
      --running;
      ++done;
      EXPECT_TRUE(ReleaseSemaphore(s, 1, nullptr));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), 40);
  EXPECT_LE(most.load(), kSlots);
  // Every slot is back.
  for (LONG i = 0; i < kSlots; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  CloseHandle(s);
}

TEST(SemaphoreTest, BadCountsAreRefused) {
  // Refused in turn: a start above the maximum, a negative start, and a maximum of 0.
  EXPECT_EQ(CreateSemaphore(nullptr, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateSemaphore(nullptr, -1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateSemaphore(nullptr, 0, 0, nullptr), nullptr);
  HANDLE s = CreateSemaphore(nullptr, 0, 1, nullptr);
  EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
  EXPECT_FALSE(ReleaseSemaphore(nullptr, 1, nullptr));
  CloseHandle(s);
}

}  // namespace
