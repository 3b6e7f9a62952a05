// A renderer on a real platform window with its real rendering thread, over
// a layer list of shapefile layers written into a temporary folder. The test
// thread is the window thread: it pumps, and its window procedure records
// the renderer's messages and presents on each progressive-flush tick, as
// the control does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/render/KyEditOverlay.h"
#include "engine/render/KyLabelPass.h"
#include "engine/render/KyProgressiveFlush.h"
#include "engine/render/RendererControl.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "platform/gdi/WinGdi.h"
#include "platform/window/KyWindowSurface.h"
#include "tests/engine/support/KyLogCapture.h"
#include "engine/legends/LegendControl.h"
#include "tests/engine/support/KyShapefileFixture.h"
#include "tests/platform/window/TestWindow.h"

namespace kytest {

constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A copy of a DC's pixels, taken through BitBlt so that it waits for a
// drawing call running on another thread.
class DcSnapshot {
 public:
  explicit DcSnapshot(HDC source) {
    BITMAP bm{};
    if (!GetObject(GetCurrentObject(source, OBJ_BITMAP), sizeof bm, &bm)) return;
    nWidth_ = bm.bmWidth;
    nHeight_ = bm.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), nWidth_, -nHeight_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    hDC_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    hBitmap_ = CreateDIBSection(hDC_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pBits_ = static_cast<const BYTE*>(bits);
    SelectObject(hDC_, hBitmap_);
    BitBlt(hDC_, 0, 0, nWidth_, nHeight_, source, 0, 0, SRCCOPY);
  }
  ~DcSnapshot() {
    if (hDC_) DeleteDC(hDC_);
    if (hBitmap_) DeleteObject(hBitmap_);
  }
  DcSnapshot(const DcSnapshot&) = delete;
  DcSnapshot& operator=(const DcSnapshot&) = delete;

  int Width() const { return nWidth_; }
  int Height() const { return nHeight_; }
  COLORREF At(int x, int y) const {
    if (!pBits_ || x < 0 || y < 0 || x >= nWidth_ || y >= nHeight_) return 0xFFFFFFFF;
    const BYTE* p = pBits_ + (static_cast<std::size_t>(y) * nWidth_ + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  HDC hDC_ = nullptr;
  HBITMAP hBitmap_ = nullptr;
  const BYTE* pBits_ = nullptr;
  int nWidth_ = 0;
  int nHeight_ = 0;
};

// The label manager's seam, used here to hold a redraw at a chosen layer:
// when the redraw asks about that layer's labels, it blocks until the test
// releases it or, with waitForAbort, until the renderer's abort flag rises.
class HoldingLabels : public KyLabelPass {
 public:
  explicit HoldingLabels(RendererControl* renderer) : pRenderer_(renderer) {}

  void HoldAt(const std::string& layer, bool waitForAbort) {
    strHoldAt_ = layer;
    bWaitForAbort_ = waitForAbort;
    bReleased_ = false;
    bReached_ = false;
    bArmed_ = true;
  }
  void Release() { bReleased_ = true; }
  bool Reached() const { return bReached_; }
  int DrawLabelsCalls() const { return nDrawLabels_; }

  bool IsLayerLabelVisible(const std::string& layerName, double) override {
    if (bArmed_ && layerName == strHoldAt_) {
      bArmed_ = false;
      bReached_ = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < until) {
        if (bReleased_ || (bWaitForAbort_ && pRenderer_->IsAbortRaised())) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return false;
  }
  void DrawLabels(KyDrawingSurface*, const KyViewTransform*, const bool*, double) override { ++nDrawLabels_; }

 private:
  RendererControl* pRenderer_;
  std::string strHoldAt_;
  std::atomic<bool> bWaitForAbort_{false};
  std::atomic<bool> bArmed_{false};
  std::atomic<bool> bReached_{false};
  std::atomic<bool> bReleased_{false};
  std::atomic<int> nDrawLabels_{0};
};

// The edit controller's seam: a green 10 x 10 square at (kEditX, kEditY).
class SquareSketch : public KyEditOverlay {
 public:
  static constexpr int kEditX = 5;
  static constexpr int kEditY = 5;
  void Draw(KyDrawingSurface* surface, const bool*) override {
    surface->SetFillColor(0xFF, kGreen);
    surface->GetGraphics()->FillRectangle(surface->GetFillBrush(), kEditX, kEditY, 10, 10);
    ++nDraws_;
  }
  std::atomic<int> nDraws_{0};
};

class RendererFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;

  void SetUp() override {
    ResetInput();
    ASSERT_FALSE(folder_.Path().empty());
    recorder_.fnHook = [this](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_TIMER && wParam == IDT_PROGRESSIVE_FLUSH) {
        ++nTicks_;
        renderer_.Present();
        return 0;
      }
      return std::nullopt;
    };
    hWnd_ = MakeWindow(&recorder_, kWidth, kHeight);
    ASSERT_NE(hWnd_, nullptr);
    hDC_ = GetDC(hWnd_);
    renderer_.Init(hWnd_, &layers_, nullptr, &sketch_, &legends_, hDC_);
    renderer_.SetLabelPass(&labels_);
    layers_.SetRendererControl(&renderer_);
    ASSERT_TRUE(renderer_.StartThread());
    renderer_.Resize(kWidth, kHeight);
  }

  void TearDown() override {
    renderer_.WaitForIdle(true);
    renderer_.StopThread();
    layers_.RemoveAll();
    renderer_.ReleaseDeviceContext();
    ReleaseDC(hWnd_, hDC_);
    DestroyWindow(hWnd_);
  }

  // A square polygon layer over x0..x1, y 0..100, filled with colour.
  void AddSquareLayer(const std::string& name, double x0, double x1, COLORREF colour) {
    const std::string base = folder_.Path() + "/" + name;
    ASSERT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 5, 0}},
                               {{{{{x0, 0}, {x0, 100}, {x1, 100}, {x1, 0}, {x0, 0}}}, {"1"}}}));
    auto access = OpenShapefile(base);
    ASSERT_NE(access, nullptr);
    ASSERT_GE(layers_.AddLayer(name, access.get()), 0);
    access.release();
    auto* layer = static_cast<KyShapeMapLayer*>(layers_.FindLayer(name));
    layer->GetSymbolSetMap()->Find(0)->GetFillSymbol()->SetColor(colour);
  }

  // Left half red (A), right half blue (B), the view on both.
  void AddTwoLayers() {
    AddSquareLayer("A", 0, 50, kRed);
    AddSquareLayer("B", 50, 100, kBlue);
    renderer_.ZoomFullExtent();
  }

  // What the logger got so far; waits for the rendering thread to finish its turn.
  std::string LogText() {
    renderer_.WaitForIdle(false);
    return log_.Text();
  }

  std::size_t Completions() { return recorder_.Count(WM_KY_MAP_DRAW_COMPLETED); }
  // The time is only against a hang: sanitizer builds run many times slower.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000) { return KyPumpMessagesUntil(done, ms); }
  COLORREF WindowPixel(int x, int y) { return KyGetWindowSurface(hWnd_)->GetPixel(x, y); }

  // Inside A and inside B, in window pixels for the view of AddTwoLayers.
  static constexpr int kAx = 60, kAy = 75, kBx = 140, kBy = 75;

  TempFolder folder_;
  LogCapture log_;  // published before the rendering thread starts
  Recorder recorder_;
  HWND hWnd_ = nullptr;
  HDC hDC_ = nullptr;
  LayerControl layers_;
  LegendControl legends_;  // before the renderer: it draws them until it stops
  RendererControl renderer_;
  HoldingLabels labels_{&renderer_};
  SquareSketch sketch_;
  std::atomic<int> nTicks_{0};
};

}  // namespace kytest
