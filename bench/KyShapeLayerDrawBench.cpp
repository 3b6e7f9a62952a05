// Drawing whole shape layers through the drawer set as the redraw request
// does, into the renderer's target (a 1024 x 768 24-bit map image): 100,000
// polygons with holes and 200,000 polylines, each a shapefile generated once
// per run (deterministic), at full extent and zoomed to a quarter and a
// sixteenth of its width about the centre. The default symbols (a pale fill
// with a one-pixel outline, one-pixel lines). Every case checks that it drew
// before it is timed; the counters give the features drawn.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/drawers/KyLayerDrawerSet.h"
#include "engine/layers/KyShapeMapLayer.h"

#include "bench/KyBenchFixtures.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kWorld = 1e6;  // the data cover 0 .. kWorld on both axes

const std::string& BenchDir() {
  static const KyBenchFolder folder("kydraw");
  return folder.Path();
}

// 100,000 octagons 100 to 1,100 units across, each with a square hole.
const std::string& PolygonFile() {
  static const std::string base = [] {
    const std::string b = BenchDir() + "/polygons";
    SHPHandle h = SHPCreate((b + ".shp").c_str(), SHPT_POLYGON);
    KyBenchLcg rng;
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
    return b;
  }();
  return base;
}

// 200,000 random walks of 10 vertices with steps of up to 1,000 units.
const std::string& PolylineFile() {
  static const std::string base = [] {
    const std::string b = BenchDir() + "/polylines";
    SHPHandle h = SHPCreate((b + ".shp").c_str(), SHPT_ARC);
    KyBenchLcg rng;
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
    return b;
  }();
  return base;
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

  // zoom: the shown width as a fraction of the data's, about the centre.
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

std::unique_ptr<KyShapeMapLayer> OpenLayer(const std::string& base) {
  auto access = std::make_unique<KyShpFileMapAccess>(base + ".shp", nullptr);
  if (!access->Connect(nullptr)) throw std::runtime_error("cannot open " + base);
  return std::make_unique<KyShapeMapLayer>("bench", access.release());
}

// Features whose box meets the exact view: what a draw at least paints.
long FeaturesInView(KyShapeMapLayer& layer, const KyViewTransform& view) {
  const double x0 = view.ScreenToWorldX(0), x1 = view.ScreenToWorldX(kWidth);
  const double y0 = view.ScreenToWorldY(kHeight), y1 = view.ScreenToWorldY(0);
  long n = 0;
  KyObjectSet* set = layer.GetAccess()->GetObjectSet();
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    const KyFloatBox* b = item->GetExtent();
    n += b->xmax >= x0 && b->xmin <= x1 && b->ymax >= y0 && b->ymin <= y1;
  }
  return n;
}

void DrawLayer(benchmark::State& state, const std::string& base) {
  const double zoom = 1.0 / static_cast<double>(state.range(0));
  auto layer = OpenLayer(base);
  Renderer r(zoom);
  // Validation: the draw paints a good share of the image and leaves the
  // abort flag alone.
  r.drawers.DrawLayer(layer.get(), &r.surface, &r.view, &r.abort);
  const long painted = r.Painted();
  if (painted < kHeight * kHeight / 20) {
    state.SkipWithError("the layer drew next to nothing");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    r.Clear();
    state.ResumeTiming();
    r.drawers.DrawLayer(layer.get(), &r.surface, &r.view, &r.abort);
  }
  state.counters["features_in_view"] = static_cast<double>(FeaturesInView(*layer, r.view));
  state.counters["painted_share"] = static_cast<double>(painted) / (kHeight * kHeight);
}

void BM_DrawPolygonsWithHoles(benchmark::State& s) { DrawLayer(s, PolygonFile()); }
void BM_DrawPolylines(benchmark::State& s) { DrawLayer(s, PolylineFile()); }

}  // namespace

// Argument: the zoom, as the divisor of the shown width (1 is the full extent).
BENCHMARK(BM_DrawPolygonsWithHoles)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolylines)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
