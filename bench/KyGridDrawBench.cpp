// Drawing a 4,000 x 4,000 float grid layer through the drawer set as the
// redraw request does, into a 1024 x 768 24-bit map image, with the default
// ramp: from the layer's cached bitmap and cell by cell, at full extent and
// zoomed to a quarter and a sixteenth of its width about the centre; cell by
// cell also from a grid read in place from its ".flt" file. Building the
// cached bitmap is timed on its own. The grid is generated once per run
// (a smooth surface with a null disc). Every case checks that it drew before
// it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/data/grid/KyFltGridMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/drawers/KyGridCellColorTable.h"
#include "engine/drawers/KyLayerDrawerSet.h"
#include "engine/layers/KyGridMapLayer.h"
#include "platform/gdiplus/Image.h"

#include "bench/KyBenchFixtures.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kCells = 4000;
constexpr double kCell = 250;  // map units per cell
constexpr double kWorld = kCells * kCell;
constexpr double kNull = -9999;

const std::string& BenchDir() {
  static const KyBenchFolder folder("kygrid");
  return folder.Path();
}

std::string Keys() {
  return "MinX=0;MinY=0;Resolution=" + std::to_string(kCell) + ";ColumnsCount=" + std::to_string(kCells) +
         ";RowsCount=" + std::to_string(kCells) + ";NullValue=-9999";
}

void Fill(KyGrid* grid) {
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c) {
      const double dx = c - 2600.0, dy = r - 1400.0;
      const double v = dx * dx + dy * dy < 300.0 * 300.0 ? kNull : std::sin(c * 0.003) * std::cos(r * 0.002) * 1000;
      grid->SetValue(r, c, v);
    }
  grid->UpdateMinMax();
}

// A memory grid layer, or one whose cells stay in a ".flt" file.
std::unique_ptr<KyGridMapLayer> MakeLayer(bool inFile) {
  const std::string file = BenchDir() + "/grid.flt";
  const std::string connection =
      inFile ? "grid://FileName=" + file + ";" + Keys() : "grid://" + Keys() + ";OnMemory=1";
  auto* access = new KyFltGridMapAccess(connection, nullptr);
  if (!access->Connect(nullptr)) {
    delete access;
    return nullptr;
  }
  auto layer = std::make_unique<KyGridMapLayer>("bench", access);
  Fill(layer->GetGrid());
  return layer;
}

KyGridMapLayer* MemoryLayer() {
  static const std::unique_ptr<KyGridMapLayer> layer = MakeLayer(false);
  return layer.get();
}

// The renderer's drawing state: map image, surface, view, clipper, drawers.
struct Renderer {
  KyMemoryBitmap bitmap{24};
  KyDrawingSurface surface{false};
  KyClipper clipper;
  KyExtrusionDrawQueue queue;
  KyLayerDrawerSet drawers{&clipper, &queue};
  KyViewTransform view{0, 0, kWidth, kHeight, 0, 0, kWorld, kWorld};
  bool abort = false;

  // zoom: the shown width as a fraction of the grid's, about the centre.
  explicit Renderer(double zoom) {
    bitmap.Resize(nullptr, kWidth, kHeight);
    surface.AttachDc(bitmap.GetMemDC());
    clipper.SetWindow(-500, -500, kWidth + 500, kHeight + 500);
    view.SetScreenCorner(kWidth, kHeight);
    const double half = kWorld * zoom / 2, c = kWorld / 2;
    view.SetExtentMin(c - half, c - half);
    view.SetExtentMax(c + half, c + half);
    Clear();
  }
  void Clear() { std::memset(bitmap.GetBits(), 0xFF, static_cast<size_t>(bitmap.GetStride()) * kHeight); }
  long Painted() const {
    const auto* p = static_cast<const unsigned char*>(bitmap.GetBits());
    long n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 3; x += 3) {
        const unsigned char* q = p + y * bitmap.GetStride() + x;
        if (q[0] != 0xFF || q[1] != 0xFF || q[2] != 0xFF) ++n;
      }
    return n;
  }
};

void Draw(benchmark::State& state, KyGridMapLayer* layer) {
  if (!layer) {
    state.SkipWithError("the grid could not be made");
    return;
  }
  Renderer r(1.0 / static_cast<double>(state.range(0)));
  // Validation: the grid fills the square of the view's smaller side, less
  // the null disc.
  r.drawers.DrawLayer(layer, &r.surface, &r.view, &r.abort);
  const long painted = r.Painted();
  if (painted < kHeight * kHeight / 2) {
    state.SkipWithError("the layer drew next to nothing");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    r.Clear();
    state.ResumeTiming();
    r.drawers.DrawLayer(layer, &r.surface, &r.view, &r.abort);
  }
  state.counters["painted_share"] = static_cast<double>(painted) / (kHeight * kHeight);
}

void BM_DrawCachedBitmap(benchmark::State& state) {
  KyGridMapLayer* layer = MemoryLayer();
  if (layer && !layer->GetCacheBitmap()) layer->RebuildCacheBitmap();
  Draw(state, layer);
}

void BM_DrawCellByCell(benchmark::State& state) {
  KyGridMapLayer* layer = MemoryLayer();
  if (layer) layer->ClearCacheBitmap();
  Draw(state, layer);
}

void BM_DrawCellByCellFromFile(benchmark::State& state) {
  static const std::unique_ptr<KyGridMapLayer> layer = MakeLayer(true);
  Draw(state, layer.get());
}

void BM_BuildCacheBitmap(benchmark::State& state) {
  KyGridMapLayer* layer = MemoryLayer();
  if (!layer) {
    state.SkipWithError("the grid could not be made");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap(layer->GetColorTable()->CreateBitmap(layer->GetGrid()));
    if (!bitmap) state.SkipWithError("no bitmap");
  }
}

}  // namespace

// Argument: the zoom, as the divisor of the shown width (1 is the full extent).
BENCHMARK(BM_DrawCachedBitmap)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellByCell)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCellByCellFromFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCacheBitmap)->Unit(benchmark::kMillisecond);
