#include "platform/gdiplus/KyBandWorkers.h"

#include <algorithm>

namespace Gdiplus {

namespace {

// Runs queued but not yet drawn in every band before Queue blocks.
constexpr std::uint64_t kMaxWaiting = 64;
constexpr int kMaxThreads = 8;

}  // namespace

KyBandWorkers::KyBandWorkers(int threads, int bands)
    : vecBands_(static_cast<size_t>(std::max({bands, threads, 1}))), nBands_(std::max({bands, threads, 1})) {
  threads = std::max(threads, 1);
  vecThreads_.reserve(static_cast<size_t>(threads));
  for (int i = 0; i < threads; ++i) vecThreads_.emplace_back([this, i] { WorkerLoop(i); });
}

KyBandWorkers::~KyBandWorkers() {
  Wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bStop_ = true;
  }
  cvWork_.notify_all();
  for (auto& t : vecThreads_) t.join();
}

int KyBandWorkers::ThreadsForThisMachine() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return cores < 2 ? 0 : std::min(cores, kMaxThreads);
}

std::uint64_t KyBandWorkers::Oldest() const {
  std::uint64_t oldest = nQueued_;
  for (const Band& b : vecBands_) oldest = std::min(oldest, b.nNext);
  return oldest;
}

void KyBandWorkers::DropDone() {
  const std::uint64_t oldest = Oldest();
  while (nFirst_ < oldest && !runs_.empty()) {
    vecDone_.push_back(std::move(runs_.front().run));
    runs_.pop_front();
    ++nFirst_;
  }
}

void KyBandWorkers::FreeDone(std::unique_lock<std::mutex>& lock) {
  std::vector<std::shared_ptr<Run>> done;
  done.swap(vecDone_);
  lock.unlock();
  done.clear();
  lock.lock();
}

void KyBandWorkers::Queue(std::shared_ptr<Run> run, int height) {
  if (!run || height <= 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  cvDone_.wait(lock, [this] { return nQueued_ - Oldest() < kMaxWaiting; });
  runs_.push_back(Queued{std::move(run), height});
  ++nQueued_;
  const bool wake = nSleeping_ > 0;
  FreeDone(lock);
  lock.unlock();
  // One worker: it wakes the next while bands are left (waking costs the
  // waker a system call, better paid by the workers than by the caller).
  if (wake) cvWork_.notify_one();
}

void KyBandWorkers::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  cvDone_.wait(lock, [this] { return Oldest() == nQueued_; });
  FreeDone(lock);
}

void KyBandWorkers::WorkerLoop(int worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The free band furthest behind, so no band holds the queue up for long.
    int pick = -1, available = 0;
    for (int i = 0; i < nBands_; ++i) {
      const Band& b = vecBands_[static_cast<size_t>(i)];
      if (b.bBusy || b.nNext >= nQueued_) continue;
      ++available;
      if (pick < 0 || b.nNext < vecBands_[static_cast<size_t>(pick)].nNext) pick = i;
    }
    if (pick < 0) {
      if (bStop_) return;
      ++nSleeping_;
      cvWork_.wait(lock);
      --nSleeping_;
      continue;
    }
    Band& band = vecBands_[static_cast<size_t>(pick)];
    band.bBusy = true;
    const Queued queued = runs_[static_cast<size_t>(band.nNext - nFirst_)];
    const bool wake = available > 1 && nSleeping_ > 0;
    lock.unlock();
    if (wake) cvWork_.notify_one();
    const int top = BandTop(queued.nHeight, nBands_, pick);
    const int bottom = BandTop(queued.nHeight, nBands_, pick + 1);
    try {
      if (bottom > top) queued.run->Draw(pick, top, bottom, worker);
    } catch (...) {
      // What the run could not draw stays undrawn; the worker lives on.
    }
    lock.lock();
    ++band.nNext;
    band.bBusy = false;
    DropDone();
    cvDone_.notify_all();
  }
}

}  // namespace Gdiplus
