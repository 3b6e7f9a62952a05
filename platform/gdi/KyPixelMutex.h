// The lock of a pixel buffer. A drawing call or a blit holds it alone
// (lock); band workers, each writing rows no other touches, hold it together
// (lock_shared). Whoever waits to hold it alone goes before new sharers, so
// a blit of the map image is never kept out by a stream of band work.
#pragma once

#include <condition_variable>
#include <mutex>

class KyPixelMutex {
 public:
  KyPixelMutex() = default;
  KyPixelMutex(const KyPixelMutex&) = delete;
  KyPixelMutex& operator=(const KyPixelMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();
  void lock_shared();
  void unlock_shared();

 private:
  std::mutex mutex_;
  std::condition_variable cvFree_;
  int nShared_ = 0;          // holders sharing it
  int nWaitingAlone_ = 0;    // threads waiting to hold it alone
  bool bHeldAlone_ = false;
};
