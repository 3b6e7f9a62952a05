// Whole redraws through the renderer, as the control runs them: Redraw on
// the window thread, the request on the rendering thread into the 1024 x 768
// map image, the completion message pumped, then Present into the screen
// image and the window. Shapefiles generated once per run (deterministic):
// 100,000 polygons with holes, 200,000 polylines, 500,000 points, and the
// three together, at full width and zoomed to a quarter and a sixteenth of
// it about the centre. Default symbols: a pale fill with a one-pixel
// outline, one-pixel lines, 5-pixel circles. Each case is validated (the
// map image and the window show a good share of painted pixels) before it
// is timed; times are wall-clock, as the work runs on another thread.
//
// KY_BENCH_DATA=<folder> keeps the shapefiles there (the peer comparison in
// bench/compare_renderers.py draws the same files); otherwise they go to a
// temporary folder removed at exit.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/surface/KyMemoryBitmap.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/render/KyProgressiveFlush.h"
#include "engine/render/RendererControl.h"
#include "platform/window/KyWindowSurface.h"
#include "platform/window/WinUser.h"

#include "bench/KyBenchFixtures.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kWorld = 1e6;  // the data cover 0 .. kWorld on both axes

const std::string& BenchDir() {
  static const KyBenchFolder folder("kyredraw", "KY_BENCH_DATA");
  return folder.Path();
}

// Writes base once (kept files are reused when complete).
template <typename Write>
std::string Generate(const char* name, Write write) {
  const std::string base = BenchDir() + "/" + name;
  if (!std::filesystem::exists(base + ".dbf")) write(base);
  return base;
}

// 100,000 octagons 100 to 1,100 units across, each with a square hole.
const std::string& PolygonFile() {
  static const std::string base = Generate("polygons", [](const std::string& b) {
    SHPHandle h = SHPCreate((b + ".shp").c_str(), SHPT_POLYGON);
    KyBenchLcg rng(0x9E3779B97F4A7C15ull);
    std::vector<double> x, y;
    for (int i = 0; i < 100000; ++i) {
      const double cx = rng.Next() * kWorld, cy = rng.Next() * kWorld, r = 50 + rng.Next() * 500;
      x.clear();
      y.clear();
      for (int k = 0; k <= 8; ++k) {  // outer ring clockwise, closed
        const double a = -2 * M_PI * (k % 8) / 8;
        x.push_back(cx + r * std::cos(a));
        y.push_back(cy + r * std::sin(a));
      }
      const double q = r / 4;
      const double hx[] = {cx - q, cx + q, cx + q, cx - q, cx - q}, hy[] = {cy - q, cy - q, cy + q, cy + q, cy - q};
      for (int k = 0; k < 5; ++k) x.push_back(hx[k]), y.push_back(hy[k]);
      KyBenchWriteObject(h, SHPT_POLYGON, {0, 9}, x, y);
    }
    SHPClose(h);
    KyBenchWriteTable(b, 100000);
  });
  return base;
}

// 200,000 random walks of 10 vertices with steps of up to 1,000 units.
const std::string& PolylineFile() {
  static const std::string base = Generate("polylines", [](const std::string& b) {
    SHPHandle h = SHPCreate((b + ".shp").c_str(), SHPT_ARC);
    KyBenchLcg rng(0x2545F4914F6CDD1Dull);
    std::vector<double> x, y;
    for (int i = 0; i < 200000; ++i) {
      double px = rng.Next() * kWorld, py = rng.Next() * kWorld;
      x.clear();
      y.clear();
      for (int k = 0; k < 10; ++k) {
        x.push_back(px);
        y.push_back(py);
        px += (rng.Next() - 0.5) * 2000;
        py += (rng.Next() - 0.5) * 2000;
      }
      KyBenchWriteObject(h, SHPT_ARC, {0}, x, y);
    }
    SHPClose(h);
    KyBenchWriteTable(b, 200000);
  });
  return base;
}

// 500,000 random points.
const std::string& PointFile() {
  static const std::string base = Generate("points", [](const std::string& b) {
    SHPHandle h = SHPCreate((b + ".shp").c_str(), SHPT_POINT);
    KyBenchLcg rng(0xD1B54A32D192ED03ull);
    for (int i = 0; i < 500000; ++i) {
      const double x = rng.Next() * kWorld, y = rng.Next() * kWorld;
      KyBenchWriteObject(h, SHPT_POINT, {0}, {x}, {y});
    }
    SHPClose(h);
    KyBenchWriteTable(b, 500000);
  });
  return base;
}

// The window thread's side: the window procedure counts completions and
// presents on the progressive timer, as the control does.
RendererControl* g_Renderer = nullptr;
int g_Completions = 0;

LRESULT BenchWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KY_MAP_DRAW_COMPLETED) {
    ++g_Completions;
    return 0;
  }
  if (msg == WM_TIMER && wParam == IDT_PROGRESSIVE_FLUSH && g_Renderer) {
    g_Renderer->Present();
    return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// One map: a window, its layer list and its renderer with the thread running.
class Map {
 public:
  explicit Map(const std::vector<std::string>& files) {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = BenchWndProc;
      wc.lpszClassName = "KyRedrawBench";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    hWnd_ = CreateWindowExA(0, "KyRedrawBench", "bench", 0, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    hDC_ = GetDC(hWnd_);
    renderer_.Init(hWnd_, &layers_, nullptr, nullptr, nullptr, hDC_);
    layers_.SetRendererControl(&renderer_);
    renderer_.StartThread();
    renderer_.Resize(kWidth, kHeight);
    for (const std::string& base : files) {
      auto* access = new KyShpFileMapAccess(base + ".shp", nullptr);
      if (!access->Connect(nullptr) || layers_.AddLayer(std::filesystem::path(base).filename().string(), access) < 0) {
        delete access;
        bOk_ = false;
      }
    }
  }
  ~Map() {
    renderer_.WaitForIdle(true);
    renderer_.StopThread();
    layers_.RemoveAll();
    renderer_.ReleaseDeviceContext();
    ReleaseDC(hWnd_, hDC_);
    DestroyWindow(hWnd_);
  }

  bool Ok() const { return bOk_ && hDC_; }

  // The window shows kWorld / zoom across its width about the centre.
  void SetZoom(double zoom) {
    const double halfW = kWorld / zoom / 2, halfH = halfW * kHeight / kWidth, c = kWorld / 2;
    renderer_.SetMapExtent(c - halfW, c + halfH, c + halfW, c - halfH);
  }

  // Starts a redraw, lets it run for delayMs, then aborts it: the seconds
  // from raising the abort flag to the rendering thread resting; negative
  // when the redraw had completed before the abort.
  double AbortAfter(int delayMs) {
    g_Renderer = &renderer_;
    const int target = g_Completions + 1;
    renderer_.Redraw();
    KyPumpMessagesUntil([&] { return g_Completions >= target; }, delayMs);
    if (g_Completions >= target) return -1;
    const auto start = std::chrono::steady_clock::now();
    renderer_.WaitForIdle(true);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    KyPumpMessagesUntil([&] { return g_Completions >= target; }, 120000);
    return taken.count();
  }

  // Redraw, wait for the completion, present.
  bool DrawOnce() {
    g_Renderer = &renderer_;
    const int target = g_Completions + 1;
    renderer_.Redraw();
    const bool done = KyPumpMessagesUntil([&] { return g_Completions >= target; }, 120000);
    renderer_.Present();
    return done;
  }

  // Pixels of the map image that are not the white background.
  double PaintedShare() const {
    long n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += MapPixel(x, y) != RGB(255, 255, 255);
    return static_cast<double>(n) / (kWidth * kHeight);
  }
  // Share of the window's pixels equal to the map image's, above the scale
  // bar and inside the frame (the overlay covers the rest).
  double WindowMatchShare() const {
    auto surface = KyGetWindowSurface(hWnd_);
    std::lock_guard<KyWindowSurface> lock(*surface);
    long same = 0, all = 0;
    for (int y = 1; y < kHeight - 50; ++y)
      for (int x = 1; x < kWidth - 1; ++x) {
        const BYTE* p = surface->Bits() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        same += RGB(p[2], p[1], p[0]) == MapPixel(x, y);
        ++all;
      }
    return static_cast<double>(same) / all;
  }

 private:
  COLORREF MapPixel(int x, int y) const {
    const KyMemoryBitmap* map = renderer_.GetMapBitmap();
    const auto* p = static_cast<const unsigned char*>(map->GetBits()) +
                    static_cast<std::size_t>(kHeight - 1 - y) * map->GetStride() + x * 3;
    return RGB(p[2], p[1], p[0]);
  }

  HWND hWnd_ = nullptr;
  HDC hDC_ = nullptr;
  LayerControl layers_;
  RendererControl renderer_;
  bool bOk_ = true;
};

enum Data { kPolygons = 1, kPolylines = 2, kPoints = 4, kAll = 7 };

// Opened once per data set for the whole run (opening 500,000 points is not
// what is measured).
Map& MapOf(int data) {
  static std::map<int, std::unique_ptr<Map>> maps;
  auto& map = maps[data];
  if (!map) {
    std::vector<std::string> files;
    if (data & kPolygons) files.push_back(PolygonFile());
    if (data & kPolylines) files.push_back(PolylineFile());
    if (data & kPoints) files.push_back(PointFile());
    map = std::make_unique<Map>(files);
  }
  return *map;
}

void Redraw(benchmark::State& state, int data) {
  Map& map = MapOf(data);
  if (!map.Ok()) {
    state.SkipWithError("the shapefiles did not open");
    return;
  }
  map.SetZoom(static_cast<double>(state.range(0)));
  // Validation: the redraw completes, paints a good share of the map image,
  // and the present brings it to the window.
  if (!map.DrawOnce()) {
    state.SkipWithError("the redraw did not complete");
    return;
  }
  const double painted = map.PaintedShare(), shown = map.WindowMatchShare();
  if (painted < 0.01 || shown < 0.999) {
    state.SkipWithError("the redraw painted next to nothing, or the window did not get it");
    return;
  }
  for (auto _ : state) {
    if (!map.DrawOnce()) state.SkipWithError("the redraw did not complete");
  }
  state.counters["painted_share"] = painted;
}

// The abort of the largest redraw (all three at full width), raised the
// argument's milliseconds after it started: the time until the rendering
// thread rests.
void BM_AbortAllThree(benchmark::State& state) {
  Map& map = MapOf(kAll);
  if (!map.Ok()) {
    state.SkipWithError("the shapefiles did not open");
    return;
  }
  map.SetZoom(1);
  double worst = 0;
  for (auto _ : state) {
    const double taken = map.AbortAfter(static_cast<int>(state.range(0)));
    if (taken < 0) {
      state.SkipWithError("the redraw completed before the abort");
      return;
    }
    worst = std::max(worst, taken);
    state.SetIterationTime(taken);
  }
  state.counters["worst_ms"] = worst * 1000;
}

void BM_RedrawPolygonsWithHoles(benchmark::State& s) { Redraw(s, kPolygons); }
void BM_RedrawPolylines(benchmark::State& s) { Redraw(s, kPolylines); }
void BM_RedrawPoints(benchmark::State& s) { Redraw(s, kPoints); }
void BM_RedrawAllThree(benchmark::State& s) { Redraw(s, kAll); }

}  // namespace

// Argument: the zoom, as the divisor of the shown width (1 is the full width).
BENCHMARK(BM_RedrawPolygonsWithHoles)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawPolylines)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawPoints)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawAllThree)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: milliseconds from the redraw's start to the abort.
// A fixed count: with the manual time only the few milliseconds of each abort,
// the library would run hundreds of whole redraws to fill its minimum time.
BENCHMARK(BM_AbortAllThree)->Arg(50)->Arg(300)->Arg(700)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();
