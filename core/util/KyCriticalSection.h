// The lock of the edit controller, the worker queues, the renderer and the
// layer list. Re-entrant: the owning thread may take it again.
#pragma once

#include <mutex>

class KyCriticalSection {
 public:
  void Lock() { m_.lock(); }
  void Unlock() { m_.unlock(); }
  // Takes the lock only when that needs no wait.
  bool TryLock() { return m_.try_lock(); }
  // For std::lock_guard / std::unique_lock.
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }

 private:
  std::recursive_mutex m_;
};
