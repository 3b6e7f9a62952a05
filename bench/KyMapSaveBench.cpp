// Saving a drawn 1024 x 768 map image to a file, as SaveMapToFile does at the
// end of a host's run: the copy out of the map's DC, the encoding and the
// checked write to the disk. The map is 3,000 pale polygons with outlines and
// 3,000 short lines on white (deterministic), a busier picture than most
// views. One case per format the control writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/KyBenchFixtures.h"
#include "core/surface/KyMapImageFile.h"
#include "platform/gdi/WinGdi.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A 24-bit DIB in its own DC, like the renderer's map image, with a map drawn.
class DrawnMap {
 public:
  DrawnMap() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    hDC_ = CreateCompatibleDC(nullptr);
    hBitmap_ = CreateDIBSection(hDC_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    hPrevious_ = SelectObject(hDC_, hBitmap_);
    Gdiplus::Graphics g(hDC_);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.Clear(Gdiplus::Color(255, 255, 255, 255));
    Gdiplus::SolidBrush fill(Gdiplus::Color(255, 0xF2, 0xE8, 0xA8));
    Gdiplus::Pen line(Gdiplus::Color(255, 0xFD, 0xB3, 0x01), 1.0f);
    KyBenchLcg rng(0x5DEECE66Dull);
    for (int i = 0; i < 3000; ++i) {
      const float cx = static_cast<float>(rng.Next() * kWidth), cy = static_cast<float>(rng.Next() * kHeight);
      const float r = static_cast<float>(2 + rng.Next() * 12);
      const Gdiplus::PointF octagon[] = {{cx + r, cy},     {cx + r * 0.7f, cy + r * 0.7f}, {cx, cy + r},
                                         {cx - r * 0.7f, cy + r * 0.7f}, {cx - r, cy},     {cx - r * 0.7f, cy - r * 0.7f},
                                         {cx, cy - r},     {cx + r * 0.7f, cy - r * 0.7f}};
      g.FillPolygon(&fill, octagon, 8);
      g.DrawPolygon(&line, octagon, 8);
      const float dx = static_cast<float>((rng.Next() - 0.5) * 40), dy = static_cast<float>((rng.Next() - 0.5) * 40);
      g.DrawLine(&line, cx, cy, cx + dx, cy + dy);
    }
  }
  ~DrawnMap() {
    SelectObject(hDC_, hPrevious_);
    DeleteObject(hBitmap_);
    DeleteDC(hDC_);
    Gdiplus::GdiplusShutdown(token_);
  }
  HDC GetDC() const { return hDC_; }

 private:
  ULONG_PTR token_ = 0;
  HDC hDC_ = nullptr;
  HBITMAP hBitmap_ = nullptr;
  HGDIOBJ hPrevious_ = nullptr;
};

const DrawnMap& Map() {
  static const DrawnMap map;
  return map;
}

// format: 0 BMP, 1 JPEG (the control's quality 75), 2 PNG.
void BM_SaveMapImage(benchmark::State& state) {
  static const KyBenchFolder folder("kymapsave");
  const int format = static_cast<int>(state.range(0));
  const char* const names[] = {"/map.bmp", "/map.jpg", "/map.png"};
  const std::string path = folder.Path() + names[format];
  for (auto _ : state) {
    if (!SaveDcRegionToFile(Map().GetDC(), path.c_str(), format, 0, 0, kWidth, kHeight, 75)) {
      state.SkipWithError("the map image was not saved");
      return;
    }
  }
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
}
BENCHMARK(BM_SaveMapImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
