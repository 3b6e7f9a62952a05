// Memory of an image layer: a 10,000 x 10,000 JPEG (about 300 MB of 24-bit
// pixels) opened by the image access, then per iteration loaded, drawn into
// a 1024 x 768 map image through the image drawer, and unloaded. Reports
// the resident memory before, the peak while the image is held, and what is
// left after Unload (the pixels must be held only between Load and Unload).
//
// KY_BENCH_IMAGE_DIR names a folder to keep the generated image in between runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/KyBenchFixtures.h"
#include "core/data/image/KyImageLibrary.h"
#include "core/data/image/KyImageMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyImageMapLayerDrawer.h"
#include "engine/layers/KyImageMapLayer.h"
#include "platform/gdiplus/KyFreeImageInclude.h"

namespace {

constexpr int kSide = 10000;

// Resident or peak resident memory in MiB, from /proc/self/status.
double StatusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atof(line.c_str() + n + 1) / 1024.0;
  return 0;
}

// Lets the peak start again from the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

const std::string& BigImage() {
  static KyBenchFolder folder("ky-image-bench", "KY_BENCH_IMAGE_DIR");
  static const std::string path = [] {
    const std::string p = folder.Path() + "/big.jpg";
    if (std::ifstream(p).good()) return p;
    FIBITMAP* dib = FreeImage_Allocate(kSide, kSide, 24);
    for (int y = 0; y < kSide; ++y) {
      BYTE* row = FreeImage_GetScanLine(dib, y);
      for (int x = 0; x < kSide; ++x) {
        row[3 * x] = static_cast<BYTE>(x / 40);
        row[3 * x + 1] = static_cast<BYTE>(y / 40);
        row[3 * x + 2] = static_cast<BYTE>((x + y) / 80);
      }
    }
    FreeImage_Save(FIF_JPEG, dib, p.c_str(), JPEG_QUALITYNORMAL);
    FreeImage_Unload(dib);
    std::ofstream(folder.Path() + "/big.jgw") << "1\n0\n0\n-1\n0\n" << kSide << "\n";
    return p;
  }();
  return path;
}

void BM_LoadDrawUnload10kImage(benchmark::State& state) {
  InitialiseImageLibrary();
  const std::string& path = BigImage();
  const double start = StatusMiB("VmRSS:");
  auto* access = new KyImageMapAccess(path, nullptr);
  if (!access->Connect(nullptr)) {
    state.SkipWithError("the image does not open");
    delete access;
    return;
  }
  const double connected = StatusMiB("VmRSS:");
  KyImageMapLayer layer("big", access);
  auto* image = static_cast<KyRasterImage*>(access->GetObjectSet()->Find(0));
  KyMemoryBitmap bitmap(24);
  bitmap.Resize(nullptr, 1024, 768);
  KyDrawingSurface surface(false);
  surface.AttachDc(bitmap.GetMemDC());
  KyViewTransform view(0, 0, 1024, 768, 0, 0, kSide, kSide);
  view.SetScreenCorner(1024, 768);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(kSide, kSide);
  KyClipper clipper;
  KyImageMapLayerDrawer drawer(&clipper);
  bool abort = false;

  double before = 0, peak = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    before = StatusMiB("VmRSS:");
    ResetPeak();
    state.ResumeTiming();
    drawer.Draw(&layer, &surface, &view, &abort);  // loads the one page and keeps it
    benchmark::DoNotOptimize(image->IsLoaded());
    state.PauseTiming();
    peak = StatusMiB("VmHWM:");
    state.ResumeTiming();
    image->Unload();
    state.PauseTiming();
    after = StatusMiB("VmRSS:");
    state.ResumeTiming();
  }
  state.counters["rss_start_MiB"] = start;
  state.counters["rss_connected_MiB"] = connected;
  state.counters["rss_before_MiB"] = before;
  state.counters["peak_held_MiB"] = peak;
  state.counters["rss_after_unload_MiB"] = after;
  state.counters["pixels_MiB"] = 3.0 * kSide * kSide / (1024.0 * 1024.0);
  DeInitialiseImageLibrary();
}
BENCHMARK(BM_LoadDrawUnload10kImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
