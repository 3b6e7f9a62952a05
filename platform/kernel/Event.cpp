// Event objects over a mutex and a condition variable.
#include "platform/kernel/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/kernel/KernelObject.h"

namespace ky::kernel {
namespace {

class Event final : public KernelObject {
 public:
  Event(bool manualReset, bool signalled) : bManualReset_(manualReset), bSignalled_(signalled) {}

  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    auto signalled = [this] { return bSignalled_; };
    if (ms == INFINITE)
      cv_.wait(lock, signalled);
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), signalled))
      return WAIT_TIMEOUT;
    if (!bManualReset_) bSignalled_ = false;
    return WAIT_OBJECT_0;
  }

  void Set() {
    // Notify under the lock: a woken waiter may close the event at once, so
    // nothing here may touch it after the lock is released.
    std::lock_guard<std::mutex> lock(mutex_);
    bSignalled_ = true;
    if (bManualReset_)
      cv_.notify_all();
    else
      cv_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    bSignalled_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool bManualReset_;
  bool bSignalled_;  // guarded by mutex_
};

}  // namespace
}  // namespace ky::kernel

using ky::kernel::Event;
using ky::kernel::KernelObject;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (attributes || name) return nullptr;
  auto* event = new (std::nothrow) Event(manualReset != FALSE, initialState != FALSE);
  return event ? event->ToHandle() : nullptr;
}

BOOL SetEvent(HANDLE h) {
  auto* event = KernelObject::As<Event>(h);
  if (!event) return FALSE;
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE h) {
  auto* event = KernelObject::As<Event>(h);
  if (!event) return FALSE;
  event->Reset();
  return TRUE;
}
