// Drawing throughput into the renderer's target, a 1024 x 768 24-bit memory
// bitmap: filled small polygons and stroked polylines as the shape painters
// draw them (integer points, alternate fill, anti-aliased), and short labels
// with halos as plain-mode label text draws them. Each benchmark checks that
// it drew something before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "platform/gdiplus/KyFontConfig.h"

using namespace Gdiplus;

namespace {

// Every benchmark builds its own white target, prepares its shapes or labels from a fixed seed,
// and draws them all once, untimed. That pass is checked by reading the bitmap's bytes directly,
// and a failed check skips the case. The timed loop repeats the same drawing without clearing, so
// later passes draw over earlier ones. Throughput is reported as items per second, an item being
// one shape or label.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Target {
  KyMemoryBitmap bitmap{24};
  // Declared after the bitmap so that it is destroyed first, while the memory DC it is attached to
  // still exists.
  KyDrawingSurface surface{false};
  Target() {
    bitmap.Resize(nullptr, kWidth, kHeight);
    surface.AttachDc(bitmap.GetMemDC());
    Clear();
  }
  void Clear() { std::memset(bitmap.GetBits(), 0xFF, static_cast<size_t>(bitmap.GetStride()) * kHeight); }
  // Pixels that are no longer white.
  long Painted() const {
    const auto* p = static_cast<const unsigned char*>(bitmap.GetBits());
    long n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 3; x += 3) {
        // Rows are found by the stride, not by width times 3, as a bitmap row may end in padding.
        // A pixel drawn in pure white is not counted.
        const unsigned char* q = p + y * bitmap.GetStride() + x;
        if (q[0] != 0xFF || q[1] != 0xFF || q[2] != 0xFF) ++n;
      }
    return n;
  }
};

// count shapes of `vertices` points each, about `size` pixels across.
std::vector<std::vector<Point>> Shapes(int count, int vertices, int size, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-size / 2, size / 2);
  std::vector<std::vector<Point>> shapes(static_cast<size_t>(count));
  for (auto& s : shapes) {
    const int cx = x(rng), cy = y(rng);
    for (int i = 0; i < vertices; ++i) {
      // Angles rise evenly through one turn, so the outline runs round the centre in order. The
      // first point is not repeated: FillPolygon closes the figure itself, while DrawLines leaves
      // it open, so 8 points give 7 segments.
      const double a = 2 * M_PI * i / vertices;
      // The radius varies between about a quarter and three quarters of size: for 16 it is 8 plus
      // -4 to 4, so 4 to 12. Centres may lie at the image's edge, so some shapes are partly
      // clipped.
      const int r = size / 2 + d(rng) / 2;
      s.emplace_back(cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a)));
    }
  }
  return shapes;
}

void FillPolygons(benchmark::State& state) {
  Target t;
  const auto shapes = Shapes(static_cast<int>(state.range(0)), 6, static_cast<int>(state.range(1)), 1);
  // Alpha 200 makes the fill translucent, so each polygon is blended with the pixels below it and
  // not just copied over them.
  t.surface.SetFillColor(200, RGB(60, 140, 220));
  Graphics* g = t.surface.GetGraphics();
  SolidBrush* brush = t.surface.GetFillBrush();
  for (const auto& s : shapes) g->FillPolygon(brush, s.data(), static_cast<INT>(s.size()), FillModeAlternate);
  if (t.Painted() == 0) {
    state.SkipWithError("nothing was filled");
    return;
  }
  for (auto _ : state)
    for (const auto& s : shapes) g->FillPolygon(brush, s.data(), static_cast<INT>(s.size()), FillModeAlternate);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StrokePolylines(benchmark::State& state) {
  Target t;
  auto shapes = Shapes(static_cast<int>(state.range(0)), 8, static_cast<int>(state.range(1)), 2);
  t.surface.SetPen(255, RGB(200, 60, 20), 1.0f, 0);
  Graphics* g = t.surface.GetGraphics();
  Pen* pen = t.surface.GetPen();
  for (const auto& s : shapes) g->DrawLines(pen, s.data(), static_cast<INT>(s.size()));
  if (t.Painted() == 0) {
    state.SkipWithError("nothing was stroked");
    return;
  }
  for (auto _ : state)
    for (const auto& s : shapes) g->DrawLines(pen, s.data(), static_cast<INT>(s.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HaloLabels(benchmark::State& state) {
  // The fonts the tests pin when the build provides them, else the system's.
  const char* conf = std::getenv("KY_BENCH_FONTS_CONF");
  if (conf) KyFontConfig::LoadFile(conf);
  Target t;
  const int count = static_cast<int>(state.range(0));
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> x(20, kWidth - 20), y(10, kHeight - 10);
  std::vector<std::u16string> texts;
  std::vector<Point> at;
  for (int i = 0; i < count; ++i) {
    // Texts repeat after 997 labels, so label 997 reads "Label 0" again. They are plain ASCII,
    // which is why copying char by char into UTF-16 is enough.
    const std::string s = "Label " + std::to_string(i % 997);
    texts.emplace_back(s.begin(), s.end());
    at.emplace_back(x(rng), y(rng));
  }
  t.surface.SetFont(u"DejaVu Sans", 12.0f, FontStyleRegular);
  auto drawAll = [&] {
    for (int i = 0; i < count; ++i)
      t.surface.DrawHaloText(texts[static_cast<size_t>(i)].c_str(), at[static_cast<size_t>(i)].X,
                             at[static_cast<size_t>(i)].Y, RGB(0, 0, 0), RGB(255, 255, 255), 255, 1);
  };
  // The halo is white and would not show on the white target. After this fill no pixel is white,
  // so Painted() starts at 1024 * 768 = 786432 and drops wherever a halo leaves pure white.
  t.surface.SetFillColor(255, RGB(120, 140, 160));
  t.surface.FillRect(0, 0, kWidth, kHeight);
  const long before = t.Painted();
  drawAll();
  if (t.Painted() == before && before == static_cast<long>(kWidth) * kHeight) {
    // Every pixel was already painted by the background: look for black.
    const auto* p = static_cast<const unsigned char*>(t.bitmap.GetBits());
    bool black = false;
    // Tests the first two bytes of each pixel for zero; the background has no zero channel, so
    // only text can match. Stepping by 3 across rows stays on pixel starts because 1024 * 3 = 3072
    // is a multiple of four, so the rows need no padding.
    for (int i = 0; i < t.bitmap.GetStride() * kHeight && !black; i += 3) black = p[i] == 0 && p[i + 1] == 0;
    if (!black) {
      state.SkipWithError("no label was drawn");
      return;
    }
  }
  for (auto _ : state) drawAll();
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

// The first argument reaches the benchmark as range(0), the number of shapes, and the second as
// range(1), their size in pixels.
BENCHMARK(FillPolygons)
    ->ArgNames({"polygons", "size"})
    ->Args({100000, 8})
    ->Args({100000, 16})
    ->Args({10000, 64})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StrokePolylines)
    ->ArgNames({"polylines", "size"})
    ->Args({100000, 16})
    ->Args({100000, 32})
    ->Args({10000, 128})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HaloLabels)->ArgNames({"labels"})->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
