// Connection requests through the real queue, worker thread, layer list and
// shapefile source, reporting to a real window pumped by the test thread.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRenderer.h"
#include "engine/access/KyConnectionRequest.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/KyRendererGate.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"
#include "platform/kernel/Kernel.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/engine/support/KyLogCapture.h"
#include "tests/platform/window/TestWindow.h"

namespace {

// Stands in for the renderer, which is built later: records the views it is
// given. Both the queue and the layer list wait for it to be idle.
class ViewRecorder : public KyConnectionRenderer, public KyRendererGate {
 public:
  void WaitForIdle(bool) override { ++nIdleWaits_; }
  void ZoomToBoxWithMargin(const KyFloatBox* box) override {
    if (nZoomDelayMs_) Sleep(nZoomDelayMs_);
    std::lock_guard lock(mutex_);
    vecZooms_.push_back(*box);
  }
  KyDrawingSurface* GetMapSurface() override { return nullptr; }

  std::vector<KyFloatBox> Zooms() {
    std::lock_guard lock(mutex_);
    return vecZooms_;
  }
  DWORD nZoomDelayMs_ = 0;  // set before the worker runs
  std::atomic<int> nIdleWaits_{0};

 private:
  std::mutex mutex_;
  std::vector<KyFloatBox> vecZooms_;
};

// One name message as the window procedure handled it.
struct Event {
  UINT nMsg;
  std::u16string name;
  std::size_t nZoomsBefore;  // views set when the window saw it
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
  *os << (e.nMsg == WM_KY_LAYER_CONNECTION_COMPLETED ? "COMPLETED "
          : e.nMsg == WM_KY_LAYER_CONNECTION_ERROR   ? "ERROR "
                                                     : "other ")
      << '"' << std::string(e.name.begin(), e.name.end()) << "\" after " << e.nZoomsBefore << " view(s)";
}

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class KyConnectionRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec_.fnHook = [this](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
      if (!KyIsNameMessage(msg)) return std::nullopt;
      const BSTR name = KyNameBlock::GetName(lParam);
      vecEvents_.push_back({msg, name ? std::u16string(name, SysStringLen(name)) : u"", renderer_.Zooms().size()});
      if (fnOnEvent_) fnOnEvent_(vecEvents_.back());
      KyNameBlock::Free(lParam);
      return 0;
    };
    hWnd_ = kytest::MakeWindow(&rec_);
    ASSERT_NE(hWnd_, nullptr);
    KySetDiscardProc(hWnd_, KyDiscardControlMessage);
    layers_.SetRendererControl(&renderer_);
    queue_.Setup(hWnd_, &layers_, &renderer_, nullptr);
    ASSERT_TRUE(queue_.StartThread());
  }
  void TearDown() override {
    queue_.StopThread();
    DestroyWindow(hWnd_);
  }

  // A polygon shapefile with its table: one square per origin.
  std::string MakeShapefile(const std::string& name, const std::vector<kytest::Pt>& origins, double side) {
    std::vector<kytest::Feature> features;
    for (const kytest::Pt& o : origins) features.push_back({kytest::SquareCw(o.x, o.y, side)});
    kytest::WriteShp(dir_ / name, SHPT_POLYGON, features);
    kytest::WriteIdDbf(dir_ / (name + ".dbf"), static_cast<int>(origins.size()));
    return dir_ / (name + ".shp");
  }

  void Connect(const std::string& name, const std::string& connection) {
    queue_.AddRequest(new KyConnectionRequest(&queue_, name, connection));
  }

  // Waits for the queue to drain, then handles what it posted.
  void Drain() {
    queue_.WaitForAllConnections();
    kytest::DrainPending();
  }

  std::vector<std::string> LayerNames() {
    std::vector<std::string> names;
    std::string name;
    for (int i = 0; layers_.GetLayerName(i, &name); ++i) names.push_back(name);
    return names;
  }

  kytest::LogCapture log_;  // published before the worker starts reading g_Logger
  kytest::TempDir dir_;
  kytest::Recorder rec_;
  ViewRecorder renderer_;
  LayerControl layers_;
  AccessControl queue_;  // goes first: its worker uses the layer list
  HWND hWnd_ = nullptr;
  std::vector<Event> vecEvents_;  // window thread only
  std::function<void(const Event&)> fnOnEvent_;
};

TEST_F(KyConnectionRequestTest, AShapefileLayerArrivesInTheListAndItsCompletionOnTheWindowThread) {
  const std::string roads = MakeShapefile("roads", {{10, 20}, {40, 60}}, 5);
  // A slow view change: were the completion posted first, the window would
  // handle it before the view is set.
  renderer_.nZoomDelayMs_ = 200;
  std::thread::id handledOn;
  fnOnEvent_ = [&](const Event&) { handledOn = std::this_thread::get_id(); };
  Connect("Roads", roads);
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return !vecEvents_.empty(); }, 5000));
  queue_.WaitForAllConnections();

  EXPECT_EQ(vecEvents_, (std::vector<Event>{{WM_KY_LAYER_CONNECTION_COMPLETED, u"Roads", 1}}));
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  EXPECT_EQ(LayerNames(), std::vector<std::string>{"Roads"});
  KyLayer* layer = layers_.FindLayer("Roads");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetLayerType(), kKyLayerShape);
  ASSERT_NE(layer->GetAccess(), nullptr);
  EXPECT_EQ(layer->GetAccess()->GetConnection(), roads);
  // The first layer sets the view to the full extent (the renderer adds the margin).
  const std::vector<KyFloatBox> zooms = renderer_.Zooms();
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_FLOAT_EQ(zooms[0].xmin, 10);
  EXPECT_FLOAT_EQ(zooms[0].ymin, 20);
  EXPECT_FLOAT_EQ(zooms[0].xmax, 45);
  EXPECT_FLOAT_EQ(zooms[0].ymax, 65);
  EXPECT_EQ(renderer_.nIdleWaits_, 1);  // AddRequest made the renderer idle first

  queue_.StopThread();
  EXPECT_NE(log_.Text().find("\nconn-req " + roads + "\n"), std::string::npos) << log_.Text();
}

TEST_F(KyConnectionRequestTest, OnlyTheFirstLayerSetsTheView) {
  Connect("A", MakeShapefile("a", {{0, 0}}, 10));
  Connect("B", MakeShapefile("b", {{500, 500}}, 10));
  Drain();
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(renderer_.Zooms().size(), 1u);
  EXPECT_FLOAT_EQ(renderer_.Zooms()[0].xmax, 10);
  EXPECT_EQ(vecEvents_, (std::vector<Event>{{WM_KY_LAYER_CONNECTION_COMPLETED, u"A", 1},
                                            {WM_KY_LAYER_CONNECTION_COMPLETED, u"B", 1}}));
}

// Sources that cannot be opened end without any event and without a layer;
// the queue still drains.
TEST_F(KyConnectionRequestTest, ASourceThatDoesNotOpenEndsSilently) {
  const std::string missingTable = MakeShapefile("notable", {{0, 0}}, 1);
  std::remove((dir_ / "notable.dbf").c_str());
  const char* kCases[] = {"nothing.xyz", "KyVtp://layer@127.0.0.1", "/no/such/folder/roads.shp", ""};
  for (const char* connection : kCases) Connect("L", connection);
  Connect("L", missingTable);
  Drain();
  kytest::PumpFor(50);
  EXPECT_TRUE(vecEvents_.empty());
  EXPECT_EQ(layers_.GetCount(), 0);
  EXPECT_TRUE(renderer_.Zooms().empty());
}

// The same name twice: the second is refused with the error event carrying
// the name given to the request.
TEST_F(KyConnectionRequestTest, ARefusedLayerPostsTheErrorWithItsName) {
  const std::string roads = MakeShapefile("roads", {{0, 0}}, 1);
  Connect("Roads", roads);
  Connect("Roads", MakeShapefile("other", {{5, 5}}, 1));
  Connect("roads", roads);  // names are case-sensitive
  Drain();
  EXPECT_EQ(vecEvents_, (std::vector<Event>{{WM_KY_LAYER_CONNECTION_COMPLETED, u"Roads", 1},
                                            {WM_KY_LAYER_CONNECTION_ERROR, u"Roads", 1},
                                            {WM_KY_LAYER_CONNECTION_COMPLETED, u"roads", 1}}));
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Roads", "roads"}));
  EXPECT_EQ(layers_.FindLayer("Roads")->GetAccess()->GetConnection(), roads);
}

TEST_F(KyConnectionRequestTest, TheLogLineCutsALongConnectionString) {
  const std::string longPath = "/" + std::string(2000, 'x') + ".xyz";
  Connect("Long", longPath);
  Drain();
  queue_.StopThread();
  const std::string text = log_.Text();
  const std::size_t at = text.find("conn-req /x");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.find('\n', at) - at, 1023u);
  EXPECT_TRUE(vecEvents_.empty());
}

// The window thread removes each layer as its completion arrives while the
// worker goes on adding layers and reading the full extent for the first
// one: nothing the worker reads may be deleted under it (a sanitizer build
// checks this).
TEST_F(KyConnectionRequestTest, LayersRemovedOnTheWindowThreadWhileTheWorkerAddsMore) {
  constexpr int kLayers = 20;
  std::vector<std::string> paths;
  for (int i = 0; i < kLayers; ++i) paths.push_back(MakeShapefile("s" + std::to_string(i), {{1.0 * i, 0}}, 1));
  fnOnEvent_ = [&](const Event& e) { layers_.RemoveLayer(std::string(e.name.begin(), e.name.end())); };
  for (int i = 0; i < kLayers; ++i) Connect("L" + std::to_string(i), paths[i]);
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return vecEvents_.size() == kLayers; }, 20000));
  queue_.WaitForAllConnections();
  kytest::DrainPending();
  for (int i = 0; i < kLayers; ++i) {
    ASSERT_LT(static_cast<std::size_t>(i), vecEvents_.size());
    EXPECT_EQ(vecEvents_[i].nMsg, WM_KY_LAYER_CONNECTION_COMPLETED);
    EXPECT_EQ(vecEvents_[i].name, U16("L" + std::to_string(i)));
  }
  EXPECT_EQ(layers_.GetCount(), 0);
  EXPECT_GE(renderer_.Zooms().size(), 1u);
}

// A control destroyed with results still queued: the window's discard
// procedure frees their blocks, and later posts free their own.
TEST_F(KyConnectionRequestTest, AWindowDestroyedBeforeTheResultsArriveLosesNoBlock) {
  const std::string roads = MakeShapefile("roads", {{0, 0}}, 1);
  Connect("A", roads);
  queue_.WaitForAllConnections();  // A's completion is queued, not handled
  ASSERT_TRUE(DestroyWindow(hWnd_));
  Connect("A", roads);  // refused: its error post fails
  Connect("B", roads);  // added: its completion post fails
  Drain();
  EXPECT_TRUE(vecEvents_.empty());
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
