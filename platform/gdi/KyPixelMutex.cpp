/*
 * Builds a shared and exclusive lock from two counters and a flag, which mutex_ guards only
 * briefly, so it is not held while pixels are touched.
 */
#include "platform/gdi/KyPixelMutex.h"

void KyPixelMutex::lock() {
  std::unique_lock<std::mutex> guard(mutex_);
  // Counting the waiter before it sleeps is what makes lock_shared hold back new sharers until
  // this thread had its turn.
  ++nWaitingAlone_;
  cvFree_.wait(guard, [this] { return !bHeldAlone_ && nShared_ == 0; });
  --nWaitingAlone_;
  bHeldAlone_ = true;
}

bool KyPixelMutex::try_lock() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (bHeldAlone_ || nShared_ > 0) return false;
  bHeldAlone_ = true;
  return true;
}

void KyPixelMutex::unlock() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    bHeldAlone_ = false;
  }
  cvFree_.notify_all();
}

void KyPixelMutex::lock_shared() {
  std::unique_lock<std::mutex> guard(mutex_);
  cvFree_.wait(guard, [this] { return !bHeldAlone_ && nWaitingAlone_ == 0; });
  ++nShared_;
}

void KyPixelMutex::unlock_shared() {
  bool last;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    last = --nShared_ == 0;
  }
  if (last) cvFree_.notify_all();
}
