// A full-window redraw of a tile layer from a tile server on 127.0.0.1: a
// 1024 x 768 map image of 256-pixel tiles (about 20 tiles), the tiles drawn
// into the map image as they arrive and then by the tile drawer. Cold: every
// tile fetched (8 fetch threads); warm: the same view again, every tile held.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/data/tile/KyTileMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/http/KyHttpClient.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyTileMapLayerDrawer.h"
#include "engine/layers/KyTileMapLayer.h"
#include "tests/core/data/tile/KyTileTestServer.h"

namespace {

using kytest::KyTileTestServer;

constexpr int kWidth = 1024, kHeight = 768, kTile = 256;

struct Scene {
  KyMemoryBitmap bitmap{24};
  KyDrawingSurface surface{false};
  // 1 map unit a pixel: the view's fitted square is the window's height.
  KyViewTransform view{0, 0, kWidth, kHeight, 1000, 1000, 1000 + kHeight, 1000 + kHeight};
  KyClipper clipper;
  KyTileMapLayerDrawer drawer{&clipper};
  KyFloatBox box{};

  Scene() {
    bitmap.Resize(nullptr, kWidth, kHeight);
    surface.AttachDc(bitmap.GetMemDC());
    view.SetScreenCorner(kWidth, kHeight);
    view.SetExtentMin(1000, 1000);
    view.SetExtentMax(1000 + kHeight, 1000 + kHeight);
    box = {static_cast<float>(view.ScreenToWorldX(0)), static_cast<float>(view.ScreenToWorldY(kHeight)),
           static_cast<float>(view.ScreenToWorldX(kWidth)), static_cast<float>(view.ScreenToWorldY(0))};
  }
  void Redraw(KyTileMapLayer& layer) {
    bool abort = false;
    layer.GetAccess()->Query(&box, &view, false, &abort);
    drawer.Draw(&layer, &surface, &view, &abort);
  }
};

KyTileTestServer& Server() {
  // 16 x 16 tiles of 256 map units at 1 unit a pixel, and a coarser level.
  static KyTileTestServer server({{kTile, kTile, 1, 0, 0, 16, 16}, {2 * kTile, 2 * kTile, 2, 0, 0, 8, 8}}, kTile);
  return server;
}

std::unique_ptr<KyTileMapLayer> Connect(Scene& scene) {
  auto* access = new KyTileMapAccess(Server().Connection(), nullptr, &scene.surface, &DrawRasterTile);
  if (!access->Connect(nullptr)) {
    delete access;
    return nullptr;
  }
  return std::make_unique<KyTileMapLayer>("tiles", access);
}

void BM_TileServerRedrawCold(benchmark::State& state) {
  OpenInternetSession();
  Scene scene;
  const int before = Server().TileRequests();
  int redraws = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto layer = Connect(scene);
    state.ResumeTiming();
    if (!layer) {
      state.SkipWithError("the tile server does not answer");
      break;
    }
    scene.Redraw(*layer);
    ++redraws;
    state.PauseTiming();
    layer.reset();
    state.ResumeTiming();
  }
  state.counters["tiles_per_redraw"] = redraws ? double(Server().TileRequests() - before) / redraws : 0;
}
BENCHMARK(BM_TileServerRedrawCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TileServerRedrawWarm(benchmark::State& state) {
  OpenInternetSession();
  Scene scene;
  auto layer = Connect(scene);
  if (!layer) {
    state.SkipWithError("the tile server does not answer");
    return;
  }
  scene.Redraw(*layer);  // fetch once
  const int before = Server().TileRequests();
  for (auto _ : state) scene.Redraw(*layer);
  state.counters["tiles_fetched"] = Server().TileRequests() - before;
  state.counters["tiles_held"] = layer->GetAccess()->GetObjectSet()->GetCount();
}
BENCHMARK(BM_TileServerRedrawWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
