// The per-vertex work of every drawn feature: world-to-screen conversion, and
// the clipping of rings and runs whose box crosses the clip window, each over
// a set of 1,000,000 vertices. Rings and runs are swept by size (vertices per
// part); the clip figures include writing each part into the clipper's buffer,
// as a painter does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/geometry/KyClipper.h"
#include "core/types/KyPoint2D.h"
#include "core/view/KyViewTransform.h"

namespace {

constexpr int kVertices = 1000000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kMargin = 500;  // the renderer's clip margin

// Deterministic pseudo-random numbers in [0, 1).
class Lcg {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 42;
};

KyViewTransform MakeView() {
  KyViewTransform view(0, 0, 10, 10, 0, 0, 10, 10);
  view.SetScreenCorner(kWidth, kHeight);
  view.SetExtentMin(300000, 4100000);
  view.SetExtentMax(310000, 4107500);
  return view;
}

KyClipper& SharedClipper() {
  static KyClipper* clipper = [] {
    auto* c = new KyClipper();
    c->SetWindow(-kMargin, -kMargin, kWidth + kMargin, kHeight + kMargin);
    return c;
  }();
  return *clipper;
}

void BM_WorldToScreen(benchmark::State& state) {
  const KyViewTransform view = MakeView();
  std::vector<KyPoint2D> world(kVertices);
  Lcg rng;
  for (KyPoint2D& p : world) p = {295000 + rng.Next() * 20000, 4096000 + rng.Next() * 15000};
  std::vector<POINT> screen(kVertices);

  auto convert = [&] {
    const KyPoint2D* in = world.data();
    POINT* out = screen.data();
    for (int i = 0; i < kVertices; ++i) view.WorldToScreen(in[i].x, in[i].y, &out[i].x, &out[i].y);
  };
  convert();
  for (int i = 0; i < kVertices; i += 9973) {
    const double x = (world[i].x - view.dMinX_) * view.dPixelPerWorldX_ + view.dOriginX_;
    const double y = (view.dMinY_ - world[i].y) * view.dPixelPerWorldY_ + view.dOriginY_;
    if (std::fabs(screen[i].x - x) > 0.5 || std::fabs(screen[i].y - y) > 0.5) {
      state.SkipWithError("conversion is not the rounded view formula");
      return;
    }
  }
  for (auto _ : state) {
    convert();
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_WorldToScreen)->Unit(benchmark::kMillisecond);

// Parts of n vertices on circles whose centres lie on the clip window's
// border, so that every part crosses one or two of its sides.
struct PartSet {
  std::vector<POINT> points;
  std::vector<int> starts;  // part i is points[starts[i] .. starts[i + 1])
  std::vector<RECT> boxes;  // screen box of each part
};

PartSet MakeParts(int perPart, bool closed) {
  PartSet set;
  Lcg rng;
  const double radius = std::max(40.0, perPart * 3.0 / (2 * M_PI));
  const int parts = kVertices / perPart;
  for (int k = 0; k < parts; ++k) {
    double cx, cy;
    const double t = rng.Next();
    switch (k % 4) {
      case 0:
        cx = -kMargin, cy = -kMargin + t * (kHeight + 2 * kMargin);
        break;
      case 1:
        cx = kWidth + kMargin, cy = -kMargin + t * (kHeight + 2 * kMargin);
        break;
      case 2:
        cx = -kMargin + t * (kWidth + 2 * kMargin), cy = -kMargin;
        break;
      default:
        cx = -kMargin + t * (kWidth + 2 * kMargin), cy = kHeight + kMargin;
        break;
    }
    set.starts.push_back(static_cast<int>(set.points.size()));
    const int n = closed ? perPart - 1 : perPart;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / (closed ? n : n + 1);
      set.points.push_back({RoundToInt(cx + radius * std::cos(a)), RoundToInt(cy + radius * std::sin(a))});
    }
    if (closed) set.points.push_back(set.points[set.starts.back()]);
  }
  set.starts.push_back(static_cast<int>(set.points.size()));
  for (size_t k = 0; k + 1 < set.starts.size(); ++k) {
    const POINT* p = set.points.data() + set.starts[k];
    RECT box{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < set.starts[k + 1] - set.starts[k]; ++i) {
      box.left = std::min(box.left, p[i].x), box.right = std::max(box.right, p[i].x);
      box.top = std::min(box.top, p[i].y), box.bottom = std::max(box.bottom, p[i].y);
    }
    set.boxes.push_back(box);
  }
  return set;
}

// Writes part k into buffer with its screen box (a painter's comes from the
// feature's extent), returns its count.
int LoadPart(KyClipper& clipper, POINT* buffer, const PartSet& set, size_t k) {
  const int begin = set.starts[k];
  const int n = set.starts[k + 1] - begin;
  std::memcpy(buffer, set.points.data() + begin, sizeof(POINT) * n);
  const RECT& box = set.boxes[k];
  clipper.nBoxLeft_ = box.left, clipper.nBoxRight_ = box.right;
  clipper.nBoxTop_ = box.top, clipper.nBoxBottom_ = box.bottom;
  return n;
}

bool InsideWindow(const KyClipper& c, const POINT* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (p[i].x < c.nWinLeft_ || p[i].x > c.nWinRight_ || p[i].y < c.nWinTop_ || p[i].y > c.nWinBottom_) return false;
  }
  return true;
}

template <bool kRing>
void BM_Clip(benchmark::State& state) {
  KyClipper& clipper = SharedClipper();
  const PartSet set = MakeParts(static_cast<int>(state.range(0)), kRing);
  const size_t parts = set.starts.size() - 1;
  auto clipAll = [&](bool validate) {
    std::int64_t kept = 0;
    for (size_t k = 0; k < parts; ++k) {
      int count = LoadPart(clipper, clipper.ptPath_, set, k);
      if (clipper.BoxCrossesWindow()) {
        if (kRing) {
          clipper.ClipPolygonRing(&count, nullptr);
        } else {
          clipper.ClipPolyline(&count, nullptr);
        }
      }
      if (validate && !InsideWindow(clipper, clipper.ptPath_, count)) return std::int64_t{-1};
      kept += count;
    }
    return kept;
  };
  const std::int64_t kept = clipAll(true);
  if (kept <= 0) {
    state.SkipWithError("a clipped part leaves the window, or nothing was kept");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(clipAll(false));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.points.size()));
  state.counters["kept"] = static_cast<double>(kept) / set.points.size();
}
BENCHMARK(BM_Clip<true>)
    ->Name("BM_ClipPolygonRing")
    ->RangeMultiplier(8)
    ->Range(8, 32768)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clip<false>)->Name("BM_ClipPolyline")->RangeMultiplier(8)->Range(8, 32768)->Unit(benchmark::kMillisecond);

// The copy and box alone, to tell the painter's share from the clipper's.
void BM_LoadPartsOnly(benchmark::State& state) {
  KyClipper& clipper = SharedClipper();
  const PartSet set = MakeParts(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    for (size_t k = 0; k + 1 < set.starts.size(); ++k)
      benchmark::DoNotOptimize(LoadPart(clipper, clipper.ptPath_, set, k));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.points.size()));
}
BENCHMARK(BM_LoadPartsOnly)->RangeMultiplier(8)->Range(8, 32768)->Unit(benchmark::kMillisecond);

}  // namespace
