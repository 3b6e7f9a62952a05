// Semaphores over std::counting_semaphore. The standard semaphore has no
// run-time maximum, so nCount_ keeps an upper bound of the count (raised
// before a release, lowered after an acquire) to refuse releases past it.
#include "platform/kernel/Semaphore.h"

#include <atomic>
#include <chrono>
#include <new>
#include <semaphore>
#include <thread>

#include "platform/kernel/KernelObject.h"

namespace ky::kernel {
namespace {

constexpr LONG kLongMax = 0x7FFFFFFF;

class Semaphore final : public KernelObject {
 public:
  Semaphore(LONG initial, LONG maximum) : nMaximum_(maximum), nCount_(initial), sem_(initial) {}

  DWORD Wait(DWORD ms) override {
    bool taken;
    if (ms == INFINITE) {
      sem_.acquire();
      taken = true;
    } else if (ms == 0) {
      // try_acquire may fail under contention even with counts left; retry
      // while the bound says some may be there.
      while (!(taken = sem_.try_acquire()) && nCount_.load() > 0) std::this_thread::yield();
    } else {
      taken = sem_.try_acquire_for(std::chrono::milliseconds(ms));
    }
    if (!taken) return WAIT_TIMEOUT;
    nCount_.fetch_sub(1);
    return WAIT_OBJECT_0;
  }

  bool Release(LONG n, LONG* previous) {
    LONG count = nCount_.load();
    do {
      if (count > nMaximum_ - n) return false;
    } while (!nCount_.compare_exchange_weak(count, count + n));
    if (previous) *previous = count;
    sem_.release(n);
    return true;
  }

 private:
  const LONG nMaximum_;
  std::atomic<LONG> nCount_;  // >= the semaphore's count at every moment
  std::counting_semaphore<kLongMax> sem_;
};

}  // namespace
}  // namespace ky::kernel

using ky::kernel::KernelObject;
using ky::kernel::Semaphore;

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (attributes || name || maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  auto* semaphore = new (std::nothrow) Semaphore(initialCount, maximumCount);
  return semaphore ? semaphore->ToHandle() : nullptr;
}

BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LONG* previousCount) {
  auto* semaphore = KernelObject::As<Semaphore>(h);
  if (!semaphore || releaseCount <= 0) return FALSE;
  return semaphore->Release(releaseCount, previousCount) ? TRUE : FALSE;
}
