// Threads that draw runs of queued work band by band. A target's rows are
// cut into horizontal bands; every band gets every run in the order the runs
// were queued, one run at a time, so each pixel sees the drawing in the
// caller's order while different bands are drawn at once. A band is drawn by
// whichever thread is free, never by two at once.
//
// Threading: one caller at a time queues and waits (the thread that owns the
// drawing, e.g. a renderer's rendering thread); the runs' Draw is called on
// the workers. The destructor waits for queued runs and joins the threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Gdiplus {

class KyBandWorkers {
 public:
  // A run of queued work. Draw is called once per band (0 .. band count - 1),
  // from any worker, and for different bands at the same time: it writes
  // only rows [top, bottom) of its target (see BandTop). worker (0 .. thread
  // count - 1) names the calling thread, for scratch memory of its own.
  class Run {
   public:
    virtual ~Run() = default;
    virtual void Draw(int band, int top, int bottom, int worker) = 0;
  };

  // The first row of band of bands over height rows (band == bands: height).
  static int BandTop(int height, int bands, int band) {
    return static_cast<int>(static_cast<long long>(height) * band / bands);
  }
  // The band holding row y (0 <= y < height).
  static int BandOf(int height, int bands, int y) {
    int b = static_cast<int>(static_cast<long long>(y) * bands / height);
    while (b + 1 < bands && BandTop(height, bands, b + 1) <= y) ++b;
    while (b > 0 && BandTop(height, bands, b) > y) --b;
    return b;
  }

  // threads >= 1 workers; bands the number of bands each run is cut into
  // (at least threads).
  KyBandWorkers(int threads, int bands);
  ~KyBandWorkers();
  KyBandWorkers(const KyBandWorkers&) = delete;
  KyBandWorkers& operator=(const KyBandWorkers&) = delete;

  // Workers for this machine: one per core, at most 8; 0 on a machine with
  // one core (drawing there stays on the caller's thread).
  static int ThreadsForThisMachine();

  int GetThreadCount() const { return static_cast<int>(vecThreads_.size()); }
  int GetBandCount() const { return nBands_; }

  // Queues run to be drawn over height rows. Blocks while many runs wait,
  // so the queue holds a bounded amount of work.
  void Queue(std::shared_ptr<Run> run, int height);
  // Returns when every queued run has been drawn in every band.
  void Wait();

 private:
  struct Queued {
    std::shared_ptr<Run> run;
    int nHeight = 0;
  };
  struct Band {
    std::uint64_t nNext = 0;  // sequence number of the next run it draws
    bool bBusy = false;       // a worker is drawing it
  };

  void WorkerLoop(int worker);
  // The least sequence number a band still needs; runs before it are done.
  std::uint64_t Oldest() const;
  // Moves the runs every band has drawn to vecDone_.
  void DropDone();
  // Frees the runs done, on the caller's thread: the memory they hold came
  // from its allocator, which a free from a worker would have to lock.
  void FreeDone(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable cvWork_;  // a run was queued, a band became free, or stop
  std::condition_variable cvDone_;  // a band finished a run
  std::deque<Queued> runs_;         // runs from sequence number nFirst_ on
  std::uint64_t nFirst_ = 0;        // sequence number of runs_.front()
  std::uint64_t nQueued_ = 0;       // runs queued so far
  std::vector<Band> vecBands_;
  std::vector<std::shared_ptr<Run>> vecDone_;  // drawn in every band, freed by the caller
  int nBands_;
  int nSleeping_ = 0;  // workers waiting for work
  bool bStop_ = false;
  std::vector<std::thread> vecThreads_;
};

}  // namespace Gdiplus
