// Threads over std::thread. The state the thread reports (finished, exit
// code) is shared between the handle and the running thread, so closing the
// handle of a running thread detaches it safely.
#include "platform/kernel/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/kernel/KernelObject.h"

namespace ky::kernel {
namespace {

// Runs a start routine on a std::thread and lets other threads wait for its end or read its exit
// code. CreateThread builds the handle object and, unless it is to stay suspended, calls the same
// Resume that ResumeThread uses later. The routine's result travels through a ThreadState owned
// jointly by the handle object and the running lambda, under its mutex. Sleeping and the tick
// count stand apart and use none of this state.
std::atomic<DWORD> g_nNextThreadId{1};

struct ThreadState {
  std::mutex mutex;
  std::condition_variable cv;
  bool bFinished = false;          // the start routine has returned
  DWORD nExitCode = STILL_ACTIVE;  // its result once finished
};

class Thread final : public KernelObject {
 public:
  Thread(LPTHREAD_START_ROUTINE start, LPVOID parameter)
      : start_(start), parameter_(parameter), state_(std::make_shared<ThreadState>()) {}

  // Destroying a joinable std::thread ends the process, so it is joined or detached first. With
  // bFinished set only the lambda's last steps remain, so join is brief. A thread that closes its
  // own handle while running takes the detach branch.
  ~Thread() override {
    if (!thread_.joinable()) return;
    bool finished;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      finished = state_->bFinished;
    }
    if (finished)
      thread_.join();
    else
      thread_.detach();
  }

  // Returns the suspend count before: 1 when this call started the thread.
  DWORD Resume() {
    std::lock_guard<std::mutex> lock(startMutex_);
    // thread_ stays joinable after the routine returns, until the destructor, so a later call
    // returns 0 and the routine runs at most once.
    if (thread_.joinable()) return 0;
    try {
      // Captures copies and not this, since the handle object may be deleted while the routine
      // runs.
      thread_ = std::thread([start = start_, parameter = parameter_, state = state_] {
        const DWORD code = start(parameter);
        // Taken only after start returns, so timed waits and exit code queries are not held up
        // while the routine runs.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->nExitCode = code;
        state->bFinished = true;
        state->cv.notify_all();
      });
    } catch (const std::system_error&) {
      return static_cast<DWORD>(-1);
    }
    return 1;
  }

  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> lock(state_->mutex);
    auto finished = [this] { return state_->bFinished; };
    if (ms == INFINITE)
      state_->cv.wait(lock, finished);
    else if (!state_->cv.wait_for(lock, std::chrono::milliseconds(ms), finished))
      return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
  }

  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->bFinished ? state_->nExitCode : STILL_ACTIVE;
  }

 private:
  const LPTHREAD_START_ROUTINE start_;
  const LPVOID parameter_;
  std::shared_ptr<ThreadState> state_;
  std::mutex startMutex_;
  std::thread thread_;
};

}  // namespace
}  // namespace ky::kernel

using ky::kernel::KernelObject;
using ky::kernel::Thread;

namespace {
std::atomic<int> g_nFailingThreadCreations{0};
}  // namespace

void KyFailNextThreadCreations(int count) { g_nFailingThreadCreations = count > 0 ? count : 0; }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, std::size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId) {
  if (attributes || !start) return nullptr;
  // A failed exchange reloads n, so concurrent callers never use up the same failure: a count of 2
  // fails two calls.
  for (int n = g_nFailingThreadCreations.load(); n > 0;)
    if (g_nFailingThreadCreations.compare_exchange_weak(n, n - 1)) return nullptr;
  auto* thread = new (std::nothrow) Thread(start, parameter);
  if (!thread) return nullptr;
  if (!(flags & CREATE_SUSPENDED) && thread->Resume() == static_cast<DWORD>(-1)) {
    delete thread;
    return nullptr;
  }
  if (threadId) *threadId = ky::kernel::g_nNextThreadId.fetch_add(1);
  return thread->ToHandle();
}

DWORD ResumeThread(HANDLE h) {
  auto* thread = KernelObject::As<Thread>(h);
  return thread ? thread->Resume() : static_cast<DWORD>(-1);
}

BOOL SetThreadPriority(HANDLE h, int) { return KernelObject::As<Thread>(h) ? TRUE : FALSE; }

BOOL GetExitCodeThread(HANDLE h, DWORD* exitCode) {
  auto* thread = KernelObject::As<Thread>(h);
  if (!thread || !exitCode) return FALSE;
  *exitCode = thread->ExitCode();
  return TRUE;
}

void Sleep(DWORD ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ULONGLONG GetTickCount64() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Unsigned DWORD subtraction survives the wrap: from 4294967290 to 4 is 10 ms.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
