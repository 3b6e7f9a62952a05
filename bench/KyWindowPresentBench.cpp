// Presenting a 1920 x 1080 map to a window shown on an X server (Xvfb,
// started here): the renderer's whole present (map image into the screen
// image, the frame and scale bar, the screen image into the window's DC and
// from there to the server, over MIT-SHM) and the last step alone (a blit
// into the window's DC, which puts the pixels on the screen before it
// returns). Goal: a present under 5 ms.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <string>

#include "bench/KyBenchFixtures.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "engine/layers/LayerControl.h"
#include "engine/render/RendererControl.h"
#include "platform/gdi/WinGdi.h"
#include "platform/window/WinUser.h"
#include "tests/support/KyXvfb.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A shown window with a renderer whose map image holds a drawn map.
class ShownMap {
 public:
  ShownMap() {
    std::string why;
    if (!kytest::KyXvfb::ForProcess(&why) || !KyHasDisplay()) {
      strProblem_ = "no X server: " + why;
      return;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KyPresentBench";
    RegisterClassA(&wc);
    hWnd_ = CreateWindowExA(0, "KyPresentBench", "present", WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            nullptr, nullptr);
    hDC_ = GetDC(hWnd_);
    renderer_.Init(hWnd_, &layers_, nullptr, nullptr, nullptr, hDC_);
    layers_.SetRendererControl(&renderer_);
    renderer_.StartThread();
    renderer_.Resize(kWidth, kHeight);
    const std::string base = folder_.Path() + "/rings";
    SHPHandle h = SHPCreate((base + ".shp").c_str(), SHPT_POLYGON);
    DBFHandle d = DBFCreate((base + ".dbf").c_str());
    DBFAddField(d, "ID", FTInteger, 8, 0);
    for (int i = 0; i < 200; ++i) {
      const double r = 5 + i * 2.5, c = 500;
      double xs[5] = {c - r, c - r, c + r, c + r, c - r}, ys[5] = {c - r, c + r, c + r, c - r, c - r};
      SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
      SHPWriteObject(h, -1, o);
      SHPDestroyObject(o);
      DBFWriteIntegerAttribute(d, i, 0, i);
    }
    SHPClose(h);
    DBFClose(d);
    auto* access = new KyShpFileMapAccess(base + ".shp", nullptr);
    if (!access->Connect(nullptr) || layers_.AddLayer("rings", access) < 0) {
      delete access;
      strProblem_ = "the layer did not open";
      return;
    }
    renderer_.SetMapExtent(0, 1000, 1000, 0);
    renderer_.Redraw();
    renderer_.WaitForIdle(false);
    KyPumpMessagesUntil([] { return false; }, 200);
  }
  ~ShownMap() {
    if (!hWnd_) return;
    renderer_.WaitForIdle(true);
    renderer_.StopThread();
    layers_.RemoveAll();
    renderer_.ReleaseDeviceContext();
    ReleaseDC(hWnd_, hDC_);
    DestroyWindow(hWnd_);
  }

  const std::string& Problem() const { return strProblem_; }
  RendererControl& Renderer() { return renderer_; }
  HDC WindowDc() const { return hDC_; }

 private:
  KyBenchFolder folder_{"kypresent"};
  std::string strProblem_;
  HWND hWnd_ = nullptr;
  HDC hDC_ = nullptr;
  LayerControl layers_;
  RendererControl renderer_;
};

ShownMap& Map() {
  static ShownMap* map = new ShownMap;
  return *map;
}

void BM_PresentToShownWindow(benchmark::State& state) {
  ShownMap& map = Map();
  if (!map.Problem().empty()) {
    state.SkipWithError(map.Problem().c_str());
    return;
  }
  for (auto _ : state) map.Renderer().Present();
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresentToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlitIntoShownWindow(benchmark::State& state) {
  ShownMap& map = Map();
  if (!map.Problem().empty()) {
    state.SkipWithError(map.Problem().c_str());
    return;
  }
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  for (auto _ : state) BitBlt(map.WindowDc(), 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}
BENCHMARK(BM_BlitIntoShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
