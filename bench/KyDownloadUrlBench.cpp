// DownloadUrl throughput: 1,000 small downloads from the loopback test server
// spread over 8 threads, as the tile fetch threads do. The goal is at most
// 1 ms a request; ms_per_request is the wall time of a round divided by 1,000.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/http/KyHttpClient.h"
#include "tests/support/http/KyTestHttpServer.h"

namespace {

// Starts a loopback server that answers one path with a patterned body, opens the internet
// session, and checks one download byte for byte. Each timed round then starts fresh threads,
// which share the URL and two atomic totals but have a buffer each, and joins them before its wall
// time is added. The session has to be open before the first download and is closed after the
// last.
constexpr int kDownloads = 1000;
constexpr int kThreads = 8;
constexpr DWORD kTileBuffer = 524288;

void BM_DownloadUrl_1000Over8Threads(benchmark::State& state) {
  // Keeps loopback requests off a proxy configured in the environment. Both spellings are set
  // because HTTP clients differ in which one they read, and no download thread is running yet that
  // could read the environment meanwhile.
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  const std::size_t bodySize = static_cast<std::size_t>(state.range(0));
  KyTestHttpServer server;
  server.Answer("/tile", KyTestHttpReply::Oversize(bodySize));
  if (!server.IsRunning() || !OpenInternetSession()) {
    state.SkipWithError("no server or no session");
    return;
  }
  const std::string url = server.Url("/tile");
  const std::string expected = KyTestPattern(bodySize);

  // Validate once before timing.
  {
    std::vector<BYTE> buffer(kTileBuffer);
    DWORD received = 0;
    // Only this download has its content compared; the timed ones check just the result and the
    // length, so comparing bytes adds nothing to the timings.
    if (!DownloadUrl(url.c_str(), buffer.data(), kTileBuffer, &received, nullptr) || received != bodySize ||
        std::string(buffer.begin(), buffer.begin() + received) != expected) {
      state.SkipWithError("download gave the wrong reply");
      CloseInternetSession();
      return;
    }
  }

  std::atomic<int> failures{0};
  std::atomic<long long> latencyNs{0};
  long long wallNs = 0;
  for (auto _ : state) {
    const auto roundStart = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        std::vector<BYTE> buffer(kTileBuffer);
        // Thread t takes requests t, t + 8, t + 16 and so on: thread 0 ends at 992, and each
        // thread makes 125 of the 1,000.
        for (int i = t; i < kDownloads; i += kThreads) {
          DWORD received = 0;
          const auto start = std::chrono::steady_clock::now();
          if (!DownloadUrl(url.c_str(), buffer.data(), kTileBuffer, &received, nullptr) || received != bodySize)
            ++failures;
          // Sums over all threads, so latency_ms is the mean time of one call. With 8 threads busy
          // throughout, a 100 ms round gives 0.1 for ms_per_request but about 0.8 for latency_ms.
          latencyNs +=
              std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        }
      });
    for (auto& t : threads) t.join();
    wallNs +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - roundStart).count();
  }
  if (failures) state.SkipWithError("a download failed");
  const double rounds = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kDownloads);
  state.counters["ms_per_request"] = static_cast<double>(wallNs) / 1e6 / (rounds * kDownloads);
  state.counters["latency_ms"] = static_cast<double>(latencyNs.load()) / 1e6 / (rounds * kDownloads);
  state.counters["connections"] = server.GetConnectionCount();
  CloseInternetSession();
}

// Real time is needed because the main thread mostly waits in join, so its CPU time would say
// little about a round.
BENCHMARK(BM_DownloadUrl_1000Over8Threads)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
