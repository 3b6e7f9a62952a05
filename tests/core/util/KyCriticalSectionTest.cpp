/*
 * Checks that the lock is recursive for its owner and exclusive between threads: it becomes free
 * only after as many Unlock calls as Lock calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/util/KyCriticalSection.h"

namespace {

TEST(KyCriticalSectionTest, OwnerTakesItAgainOthersWaitUntilFullyReleased) {
  KyCriticalSection cs;
  cs.Lock();
  cs.Lock();  // re-entered by its owner: must not deadlock
  std::atomic<bool> taken{false};
  std::thread other([&] {
    cs.Lock();
    taken = true;
    cs.Unlock();
  });
  // The pause lets the other thread reach its Lock; a thread that starts late cannot make the
  // check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken.load());
  cs.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken.load());  // still held once
  cs.Unlock();
  other.join();
  EXPECT_TRUE(taken.load());
}

}  // namespace
