// Editing a polygon of 100,000 vertices through the edit controller, as the
// control drives it in edit mode, with the real renderer and its rendering
// thread: one drag step of a picked vertex (press, move, release: the
// committed command), one mouse move while the vertex is held, undo with
// redo (two steps per iteration), and a present drawing the row's sketch. Each is validated once
// before it is timed; the goal is under 16 ms per step.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/KyBenchFixtures.h"
#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/EditControl.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/render/RendererControl.h"
#include "engine/sketch/KySketch.h"
#include "platform/window/WinUser.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kVertices = 100000;
constexpr double kRadius = 1000;

// One ring of kVertices vertices on a circle about the origin, closed.
std::string RingFile() {
  static const KyBenchFolder folder("kyeditdrag");
  const std::string base = folder.Path() + "/ring";
  SHPHandle h = SHPCreate((base + ".shp").c_str(), SHPT_POLYGON);
  std::vector<double> x, y;
  for (int i = 0; i <= kVertices; ++i) {
    const double a = -2 * M_PI * (i % kVertices) / kVertices;  // clockwise
    x.push_back(kRadius * std::cos(a));
    y.push_back(kRadius * std::sin(a));
  }
  KyBenchWriteObject(h, SHPT_POLYGON, {0}, x, y);
  SHPClose(h);
  KyBenchWriteTable(base, 1);
  return base;
}

class EditMap {
 public:
  EditMap() {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "KyEditDragBench";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    hWnd_ =
        CreateWindowExA(0, "KyEditDragBench", "bench", 0, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    hDC_ = GetDC(hWnd_);
    renderer_.Init(hWnd_, &layers_, nullptr, &edit_, nullptr, hDC_);
    layers_.SetRendererControl(&renderer_);
    layers_.SetLayerWatcher(&edit_);
    renderer_.StartThread();
    renderer_.Resize(kWidth, kHeight);
    renderer_.SetMapExtent(-1.1 * kRadius, 1.1 * kRadius, 1.1 * kRadius, -1.1 * kRadius);
    edit_.Init(hWnd_, &renderer_);
    auto* access = new KyShpFileMapAccess(RingFile() + ".shp", nullptr);
    bOk_ = access->Connect(nullptr) && layers_.AddLayer("ring", access) >= 0;
    if (!bOk_) return;
    layer_ = layers_.FindLayer("ring");
    edit_.SetTargetLayer(layer_);
    // Select the row with a click inside it: its sketch is made.
    edit_.MouseDown(0, 0, false, false, 1, 0);
    edit_.MouseUp(0, 0, false, false, 1, 0);
    bOk_ = edit_.GetSketch() != nullptr;
  }
  ~EditMap() {
    renderer_.WaitForIdle(true);
    renderer_.StopThread();
    layers_.RemoveAll();
    layers_.SetLayerWatcher(nullptr);
    renderer_.ReleaseDeviceContext();
    ReleaseDC(hWnd_, hDC_);
    DestroyWindow(hWnd_);
  }

  bool Ok() const { return bOk_; }
  EditControl& Edit() { return edit_; }
  RendererControl& Renderer() { return renderer_; }

  // Vertex 0 of the record as it is now.
  KyPoint2D Vertex0() {
    KyPoint2D p{0, 0};
    auto* row = dynamic_cast<KyShapeRow*>(layer_->GetAccess()->GetObjectSet()->Find(0));
    if (row && row->Load()) {
      row->GetVertexFromPart(0, 0, &p);
      row->Unload();
    }
    return p;
  }
  // Press on vertex 0, move by (d, d) and release there.
  void DragStep(double d) {
    const KyPoint2D v = Vertex0();
    edit_.MouseDown(v.x, v.y, false, false, 1, 0);
    edit_.MouseMove(v.x + d / 2, v.y + d / 2, false, false);
    edit_.MouseMove(v.x + d, v.y + d, false, false);
    edit_.MouseUp(v.x + d, v.y + d, false, false, 1, 0);
    Drain();
  }
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

 private:
  HWND hWnd_ = nullptr;
  HDC hDC_ = nullptr;
  LayerControl layers_;
  RendererControl renderer_;
  EditControl edit_;
  KyLayer* layer_ = nullptr;
  bool bOk_ = false;
};

EditMap& Map() {
  static EditMap map;
  return map;
}

void BM_DragStep(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok()) return state.SkipWithError("the ring did not load or select");
  const KyPoint2D before = map.Vertex0();
  map.DragStep(50);
  const KyPoint2D after = map.Vertex0();
  if (std::abs(after.x - before.x - 50) > 1e-6 || !map.Edit().GetSketch())
    return state.SkipWithError("the drag did not move vertex 0");
  double d = 1;
  for (auto _ : state) {
    map.DragStep(d);
    d = -d;
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveWhileHeld(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok()) return state.SkipWithError("the ring did not load or select");
  const KyPoint2D v = map.Vertex0();
  map.Edit().MouseDown(v.x, v.y, false, false, 1, 0);
  if (!map.Edit().GetSketch() || !map.Edit().GetSketch()->IsVertexPicked())
    return state.SkipWithError("vertex 0 was not picked");
  double d = 0;
  for (auto _ : state) {
    d += 0.5;
    map.Edit().MouseMove(v.x + d, v.y, false, false);
  }
  map.Edit().MouseUp(v.x + d, v.y, false, false, 1, 0);
  EditMap::Drain();
}
BENCHMARK(BM_MoveWhileHeld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoRedo(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok()) return state.SkipWithError("the ring did not load or select");
  map.DragStep(20);
  const KyPoint2D moved = map.Vertex0();
  map.Edit().Undo();
  const KyPoint2D undone = map.Vertex0();
  map.Edit().Redo();
  if (std::abs(moved.x - undone.x - 20) > 1e-6 || std::abs(map.Vertex0().x - moved.x) > 1e-6 || !map.Edit().GetSketch())
    return state.SkipWithError("undo and redo did not restore the vertex");
  for (auto _ : state) {
    map.Edit().Undo();
    map.Edit().Redo();
    EditMap::Drain();
  }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentWithSketch(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok() || !map.Edit().GetSketch()) return state.SkipWithError("no sketch to present");
  map.Renderer().WaitForIdle(false);
  for (auto _ : state) map.Renderer().Present();
}
BENCHMARK(BM_PresentWithSketch)->Unit(benchmark::kMillisecond)->UseRealTime();

// A present while the vertex is held: the sketch without its handles, as
// the user sees it during the drag.
void BM_PresentWhileDragging(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok() || !map.Edit().GetSketch()) return state.SkipWithError("no sketch to present");
  const KyPoint2D v = map.Vertex0();
  map.Edit().MouseDown(v.x, v.y, false, false, 1, 0);
  map.Edit().MouseMove(v.x + 5, v.y, false, false);
  map.Renderer().WaitForIdle(false);
  for (auto _ : state) map.Renderer().Present();
  map.Edit().MouseUp(v.x + 5, v.y, false, false, 1, 0);
  EditMap::Drain();
}
BENCHMARK(BM_PresentWhileDragging)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same present without the sketch: what the sketch adds.
void BM_PresentWithoutSketch(benchmark::State& state) {
  EditMap& map = Map();
  if (!map.Ok()) return state.SkipWithError("the ring did not load");
  map.Edit().CancelSketch();
  map.Renderer().WaitForIdle(false);
  for (auto _ : state) map.Renderer().Present();
}
BENCHMARK(BM_PresentWithoutSketch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
