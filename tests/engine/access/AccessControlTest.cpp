// The connection queue with its real worker thread and trivial requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/util/KyAbortFlag.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRenderer.h"
#include "engine/access/KyRequest.h"
#include "platform/kernel/Kernel.h"
#include "tests/engine/support/KyLogCapture.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// What the requests of one test did, written from the worker.
struct Journal {
  std::mutex mutex;
  std::vector<int> vecRan;               // ids in the order they ran
  std::vector<bool> vecSawAbort;         // the abort flag at the start of each run
  std::set<std::thread::id> setThreads;  // threads that ran them
  std::atomic<int> nLive{0};             // requests not yet deleted
  std::atomic<int> nRunning{0};
  std::atomic<int> nMaxRunning{0};

  std::vector<int> Ran() {
    std::lock_guard lock(mutex);
    return vecRan;
  }
};

class TestRequest : public KyRequest {
 public:
  using Body = std::function<void(const bool* pAbort)>;
  TestRequest(Journal& journal, int id, Body body = {}) : journal_(journal), nId_(id), body_(std::move(body)) {
    ++journal_.nLive;
  }
  ~TestRequest() override { --journal_.nLive; }

  bool Execute(const bool* pAbort) override {
    const int running = ++journal_.nRunning;
    int seen = journal_.nMaxRunning;
    while (running > seen && !journal_.nMaxRunning.compare_exchange_weak(seen, running)) {
    }
    {
      std::lock_guard lock(journal_.mutex);
      journal_.vecRan.push_back(nId_);
      journal_.vecSawAbort.push_back(KyIsAborted(pAbort));
      journal_.setThreads.insert(std::this_thread::get_id());
    }
    if (body_) body_(pAbort);
    --journal_.nRunning;
    return true;
  }

 private:
  Journal& journal_;
  int nId_;
  Body body_;
};

// Stands in for the renderer, which is not part of the queue: records the
// waits for an idle renderer.
class IdleRenderer : public KyConnectionRenderer {
 public:
  void WaitForIdle(bool abort) override {
    std::lock_guard lock(mutex_);
    vecAborts_.push_back(abort);
    setThreads_.insert(std::this_thread::get_id());
  }
  void ZoomToBoxWithMargin(const KyFloatBox*) override {}
  KyDrawingSurface* GetMapSurface() override { return nullptr; }

  std::vector<bool> Aborts() {
    std::lock_guard lock(mutex_);
    return vecAborts_;
  }
  std::set<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return setThreads_;
  }

 private:
  std::mutex mutex_;
  std::vector<bool> vecAborts_;
  std::set<std::thread::id> setThreads_;
};

// Waits until the abort flag is raised (at most 10 s, so a fault fails the
// test instead of hanging it).
void WaitForAbort(const bool* pAbort) {
  const auto start = Clock::now();
  while (!KyIsAborted(pAbort) && MsSince(start) < 10000) Sleep(2);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(AccessControlTest, RequestsRunOneAtATimeInOrderOnTheWorker) {
  kytest::LogCapture log;
  Journal journal;
  IdleRenderer renderer;
  {
    AccessControl queue;
    queue.Setup(nullptr, nullptr, &renderer, nullptr);
    ASSERT_TRUE(queue.StartThread());
    for (int id = 1; id <= 6; ++id) queue.AddRequest(new TestRequest(journal, id, [](const bool*) { Sleep(15); }));
    queue.WaitForAllConnections();

    // Every request has run and been deleted by the time the queue is idle.
    EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(journal.nLive, 0);
    EXPECT_EQ(journal.nMaxRunning, 1);
    ASSERT_EQ(journal.setThreads.size(), 1u);
    EXPECT_NE(*journal.setThreads.begin(), std::this_thread::get_id());
    EXPECT_EQ(std::count(journal.vecSawAbort.begin(), journal.vecSawAbort.end(), true), 0);
    // Each AddRequest first made the renderer abort and go idle, on the caller's thread.
    EXPECT_EQ(renderer.Aborts(), std::vector<bool>(6, true));
    EXPECT_EQ(renderer.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
    queue.StopThread();
  }
  const std::string text = log.Text();
  EXPECT_EQ(text.rfind("Thread Function Run ..\nStart Waiting For pAC->hRPEvent_ ..\n"
                       "End Waiting For pAC->hRPEvent_ ..\n",
                       0),
            0u)
      << text;
  EXPECT_GE(CountOf(text, "Start Waiting For pAC->hRPEvent_ ..\n"), 2u);
  EXPECT_EQ(CountOf(text, "destroy AccessControl's Request Processing Thread: "), 1u) << text;
  EXPECT_EQ(text.substr(text.size() - 5), " OK!\n") << text;
}

TEST(AccessControlTest, WaitForAllConnectionsReturnsAtOnceWhenNothingIsPending) {
  AccessControl queue;
  const auto start = Clock::now();
  queue.WaitForAllConnections();  // no worker yet
  ASSERT_TRUE(queue.StartThread());
  queue.WaitForAllConnections();  // the idle event starts signalled
  queue.StopThread();
  queue.WaitForAllConnections();  // no worker any more
  EXPECT_LT(MsSince(start), 2000);
}

// A host may add layers before the control's window exists.
TEST(AccessControlTest, RequestsAddedBeforeTheWorkerStartsRunOnceItStarts) {
  Journal journal;
  AccessControl queue;
  for (int id = 1; id <= 3; ++id) queue.AddRequest(new TestRequest(journal, id, [](const bool*) { Sleep(20); }));
  Sleep(30);
  EXPECT_TRUE(journal.Ran().empty());
  ASSERT_TRUE(queue.StartThread());
  queue.WaitForAllConnections();
  EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(journal.nLive, 0);
  queue.StopThread();
}

// The stop raises the abort flag for the running request, polls the worker's
// end every 100 ms writing a dot each time, and leaves the queued requests to
// the destructor, which deletes them unrun.
TEST(AccessControlTest, StopWithRequestsQueuedEndsInBoundedTimeAndLosesNothing) {
  kytest::LogCapture log;
  Journal journal;
  std::atomic<bool> started{false};
  auto queue = std::make_unique<AccessControl>();
  ASSERT_TRUE(queue->StartThread());
  queue->AddRequest(new TestRequest(journal, 1, [&](const bool* pAbort) {
    started = true;
    WaitForAbort(pAbort);
    Sleep(350);  // a source that takes its time to notice
  }));
  for (int id = 2; id <= 4; ++id) queue->AddRequest(new TestRequest(journal, id));
  while (!started) Sleep(1);

  const auto start = Clock::now();
  queue->StopThread();
  const long long stopMs = MsSince(start);
  EXPECT_GE(stopMs, 350);
  EXPECT_LT(stopMs, 3000);
  EXPECT_EQ(journal.Ran(), std::vector<int>{1});
  EXPECT_EQ(journal.nLive, 3);  // still queued, never run
  queue.reset();
  EXPECT_EQ(journal.nLive, 0);
  EXPECT_EQ(journal.Ran(), std::vector<int>{1});

  const std::string text = log.Text();
  const std::string head = "destroy AccessControl's Request Processing Thread: ";
  const std::size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t ok = text.find(" OK!\n", at);
  ASSERT_NE(ok, std::string::npos) << text;
  EXPECT_EQ(ok + 5, text.size()) << text;
  // The worker's own lines may fall between the dots.
  std::string dots = text.substr(at + head.size(), ok - at - head.size());
  for (const std::string line : {"Thread Function End ..\n", "End Waiting For pAC->hRPEvent_ ..\n"})
    for (std::size_t p = dots.find(line); p != std::string::npos; p = dots.find(line)) dots.erase(p, line.size());
  EXPECT_EQ(dots.find_first_not_of('.'), std::string::npos) << text;
  // One dot at once, then one per 100 ms poll while the request lingers.
  EXPECT_GE(dots.size(), 5u) << text;
  // The request ended on the abort, and the worker left its loop at the top.
  EXPECT_EQ(CountOf(text, "Thread Function End ..\n"), 1u) << text;
}

TEST(AccessControlTest, ARestartedWorkerRunsWhatWasQueuedWithTheAbortFlagClear) {
  Journal journal;
  AccessControl queue;
  ASSERT_TRUE(queue.StartThread());
  queue.StopThread();  // the abort flag is now raised
  queue.AddRequest(new TestRequest(journal, 1));
  ASSERT_TRUE(queue.StartThread());
  queue.WaitForAllConnections();
  EXPECT_EQ(journal.Ran(), std::vector<int>{1});
  EXPECT_EQ(journal.vecSawAbort, std::vector<bool>{false});

  // A second start stops the running worker first; what is queued still runs
  // (on the old worker or the new one).
  queue.AddRequest(new TestRequest(journal, 2, [](const bool*) { Sleep(20); }));
  queue.AddRequest(new TestRequest(journal, 3));
  ASSERT_TRUE(queue.StartThread());
  queue.WaitForAllConnections();
  EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(journal.nLive, 0);
  queue.StopThread();
}

TEST(AccessControlTest, ARequestThatThrowsIsDeletedAndTheWorkerGoesOn) {
  Journal journal;
  AccessControl queue;
  ASSERT_TRUE(queue.StartThread());
  queue.AddRequest(new TestRequest(journal, 1, [](const bool*) { throw std::runtime_error("source failed"); }));
  queue.AddRequest(new TestRequest(journal, 2));
  queue.AddRequest(nullptr);
  queue.WaitForAllConnections();
  EXPECT_EQ(journal.Ran(), (std::vector<int>{1, 2}));
  EXPECT_EQ(journal.nLive, 0);
  queue.StopThread();
}

// Destroying the queue without StopThread still stops the worker before the
// object goes.
TEST(AccessControlTest, DestructorStopsAForgottenWorker) {
  Journal journal;
  {
    AccessControl queue;
    ASSERT_TRUE(queue.StartThread());
    queue.AddRequest(new TestRequest(journal, 1, [](const bool* pAbort) { WaitForAbort(pAbort); }));
    while (journal.Ran().empty()) Sleep(1);
  }
  EXPECT_EQ(journal.nLive, 0);
  EXPECT_EQ(journal.vecSawAbort, std::vector<bool>{false});
}

}  // namespace
