/*
 * Runs the layer list against small shapefiles written to a temporary directory, stand-alone
 * accesses with fixed extents, and references that borrow another layer's access. An access
 * belongs to the list once it is appended and stays with the caller when AddLayer returns -1,
 * which the helpers and tests rely on for deletion. A recording gate and label store check the
 * order of calls in removals and moves: the renderer is idle first, then labels go, with
 * references ahead of the layer they borrow from. A drawing thread then walks the list while
 * layers are added and removed, to check that the same order holds under real concurrency.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/data/KyRefMapAccess.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/KyLayerLabelStore.h"
#include "engine/layers/KyRendererGate.h"
#include "engine/layers/LayerControl.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/engine/support/KyTestAccess.h"

using namespace kytest;

namespace {

// Walks with a new iterator until NextLayer returns null, so the result is in drawing order, the
// first drawn in front.
std::vector<std::string> Names(LayerControl& layers) {
  std::vector<std::string> names;
  LayerControl::Iterator it;
  while (KyLayer* layer = layers.NextLayer(it)) names.push_back(layer->GetName());
  return names;
}

// Shapefiles written once per test, opened as often as asked.
class LayerControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Squares are given by their lower-left corner and side: this one covers 0 to 10 both ways,
    // and "far" covers x 40 to 45 and y -20 to -15. The extent tests below depend on these
    // numbers.
    WriteShp(dir_ / "square", SHPT_POLYGON, {{SquareCw(0, 0, 10)}});
    WriteIdDbf(dir_ / "square.dbf", 1);
    WriteShp(dir_ / "far", SHPT_POLYGON, {{SquareCw(40, -20, 5)}});
    WriteIdDbf(dir_ / "far.dbf", 1);
    WriteShp(dir_ / "point", SHPT_POINT, {{{{5, 7}}}});
    WriteIdDbf(dir_ / "point.dbf", 1);
  }

  KyShpFileMapAccess* Open(const std::string& base) {
    KyShpFileMapAccess* access = OpenShapefile(dir_ / (base + ".shp"));
    EXPECT_NE(access, nullptr) << base;
    return access;
  }
  // Adds a layer over the shapefile base; its index.
  int AddShape(LayerControl& layers, const std::string& name, const std::string& base = "square") {
    return layers.AddLayer(name, Open(base));
  }
  // Adds "ref://target" as name, borrowing target's access.
  int AddReference(LayerControl& layers, const std::string& name, const std::string& target) {
    KyShapeMapAccess* borrowed = layers.FindReferenceTarget(target);
    EXPECT_NE(borrowed, nullptr) << target;
    auto* access = new KyRefMapAccess("ref://" + target, borrowed, nullptr);
    const int index = layers.AddLayer(name, access);
    // A refused access was never taken over, so it is deleted here; the borrowed access stays with
    // the target layer either way.
    if (index < 0) delete access;
    return index;
  }

  TempDir dir_;
};

TEST_F(LayerControlTest, KeepsDrawingOrderAndNames) {
  LayerControl layers;
  EXPECT_EQ(AddShape(layers, "A"), 0);
  EXPECT_EQ(AddShape(layers, "B"), 1);
  EXPECT_EQ(AddShape(layers, "a"), 2) << "names are case-sensitive";
  EXPECT_EQ(layers.GetCount(), 3);
  EXPECT_EQ(Names(layers), (std::vector<std::string>{"A", "B", "a"}));

  // The old text shows whether the call writes its output: a valid index overwrites it, and a bad
  // one must clear it rather than leave it.
  std::string name = "stale";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(layers.GetLayerName(i, &name));
    EXPECT_EQ(name, Names(layers)[i]);
  }
  // Three layers make 0 to 2 valid, so 3 is the first index past the end.
  for (int bad : {-1, 3, 1000}) {
    name = "stale";
    EXPECT_FALSE(layers.GetLayerName(bad, &name)) << bad;
    EXPECT_EQ(name, "");
  }
  EXPECT_TRUE(layers.HasLayer("a"));
  EXPECT_FALSE(layers.HasLayer("b"));
  EXPECT_EQ(layers.FindLayer("B")->GetName(), "B");
  EXPECT_EQ(layers.FindLayer("C"), nullptr);
}

TEST_F(LayerControlTest, RefusedLayersLeaveTheAccessToTheCaller) {
  LayerControl layers;
  ASSERT_EQ(AddShape(layers, "A"), 0);
  // Kept to show, after the refusals, that the second "A" did not replace the first.
  KyLayer* first = layers.FindLayer("A");

  // The smart pointer keeps ownership throughout. If the list took over an access it had refused,
  // that access would be deleted twice.
  std::unique_ptr<KyMapAccess> taken(Open("far"));
  EXPECT_EQ(layers.AddLayer("A", taken.get()), -1);
  std::unique_ptr<KyMapAccess> unknown(new FixedSetAccess(kKyAccessVector, "/data/roads.xyz"));
  EXPECT_EQ(layers.AddLayer("X", unknown.get()), -1);
  EXPECT_EQ(layers.AddLayer("N", nullptr), -1);

  EXPECT_EQ(layers.GetCount(), 1);
  EXPECT_EQ(layers.FindLayer("A"), first);
  EXPECT_FALSE(layers.HasLayer("X"));
}

struct MoveCase {
  const char* name;
  const char* destination;
  bool before;
  bool moved;
  std::vector<std::string> order;
};

TEST_F(LayerControlTest, MovesBeneathOrAboveTheDestination) {
  // Before puts the layer directly in front of the destination in drawing order, otherwise
  // directly behind it: A after C turns A, B, C into B, C, A. A move to the place a layer already
  // has, such as A before B, still returns true. A layer moved onto itself, or an unknown name on
  // either side, returns false and leaves the order alone.
  const MoveCase cases[] = {
      {"C", "A", true, true, {"C", "A", "B"}},   {"A", "C", false, true, {"B", "C", "A"}},
      {"A", "B", false, true, {"B", "A", "C"}},  {"A", "B", true, true, {"A", "B", "C"}},
      {"C", "B", false, true, {"A", "B", "C"}},  {"B", "C", false, true, {"A", "C", "B"}},
      {"A", "A", true, false, {"A", "B", "C"}},  {"A", "Z", true, false, {"A", "B", "C"}},
      {"Z", "A", false, false, {"A", "B", "C"}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.before ? " before " : " after ") + c.destination);
    LayerControl layers;
    for (const char* n : {"A", "B", "C"}) AddShape(layers, n);
    EXPECT_EQ(layers.MoveLayer(c.name, c.destination, c.before), c.moved);
    EXPECT_EQ(Names(layers), c.order);
    std::string name;
    // Lookup by index is checked as well as the walk, since both must follow the new order.
    EXPECT_TRUE(layers.GetLayerName(0, &name));
    EXPECT_EQ(name, c.order[0]);
  }
}

TEST_F(LayerControlTest, ReferenceTargetsAreOwnVectorLayersOnly) {
  LayerControl layers;
  AddShape(layers, "roads");
  layers.AddLayer("notes", new FixedSetAccess(kKyAccessGraphic, "graphic://notes"));
  layers.AddLayer("photo", new FixedSetAccess(kKyAccessImage, "/img/photo.png"));
  ASSERT_EQ(AddReference(layers, "roads2", "roads"), 3);

  // The pointers are equal: a reference borrows the layer's own access, not a copy, which is why
  // it must not outlive that layer.
  EXPECT_EQ(layers.FindReferenceTarget("roads"), layers.FindLayer("roads")->GetAccess());
  EXPECT_EQ(layers.FindReferenceTarget("Roads"), nullptr);
  EXPECT_EQ(layers.FindReferenceTarget("missing"), nullptr);
  EXPECT_EQ(layers.FindReferenceTarget("roads2"), nullptr) << "a reference to a reference";
  EXPECT_EQ(layers.FindReferenceTarget("notes"), nullptr) << "graphic elements are no vector data";
  EXPECT_EQ(layers.FindReferenceTarget("photo"), nullptr);
  EXPECT_EQ(layers.FindLayer("roads2")->GetLayerType(), 0);
  EXPECT_EQ(layers.FindLayer("roads2")->GetAccess()->GetObjectSet(),
            layers.FindLayer("roads")->GetAccess()->GetObjectSet());
}

// The renderer's and the label manager's side of removals and moves, in the
// order the list calls them.
class CallLog : public KyRendererGate, public KyLayerLabelStore {
 public:
  void WaitForIdle(bool abort) override { calls.push_back(abort ? "idle+abort" : "idle"); }
  // Reads the layer's name during the call, so the list must remove labels before it deletes the
  // layer.
  void RemoveLabelsOfLayer(const KyLayer* layer) override { calls.push_back("labels " + layer->GetName()); }
  void RemoveAllLabels() override { calls.push_back("all labels"); }
  std::vector<std::string> calls;
};

TEST_F(LayerControlTest, RemovingALayerRemovesItsReferencesFirst) {
  // Declared before the list, which keeps pointers to it, so that it is destroyed after the list.
  CallLog log;
  LayerControl layers;
  layers.SetRendererControl(&log);
  layers.SetLabelControl(&log);
  AddShape(layers, "R1");  // a plain layer whose name looks like a reference's
  AddShape(layers, "X");
  AddReference(layers, "R1x", "X");
  AddShape(layers, "Y", "far");
  AddReference(layers, "RY", "Y");
  AddReference(layers, "R2x", "X");
  ASSERT_EQ(layers.GetCount(), 6);

  // One wait covers the whole removal. The references R1x and R2x go in list order, then X itself.
  // R1 stays because it borrows nothing, whatever its name, and RY stays because it borrows from
  // Y.
  layers.RemoveLayer("X");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort", "labels R1x", "labels R2x", "labels X"}));
  EXPECT_EQ(Names(layers), (std::vector<std::string>{"R1", "Y", "RY"}));

  log.calls.clear();
  layers.RemoveLayer("RY");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort", "labels RY"}));
  EXPECT_EQ(Names(layers), (std::vector<std::string>{"R1", "Y"}));

  log.calls.clear();
  // The renderer is stopped even when no layer has the name; no label is touched.
  layers.RemoveLayer("missing");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort"}));
  EXPECT_EQ(layers.GetCount(), 2);

  log.calls.clear();
  // A move stops the renderer, since it changes the order being walked, but the labels stay
  // because no layer goes away.
  EXPECT_TRUE(layers.MoveLayer("Y", "R1", true));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort"}));

  log.calls.clear();
  AddReference(layers, "RY", "Y");
  // Three layers are left, yet the labels go in a single call instead of one call per layer.
  layers.RemoveAllLayers();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort", "all labels"}));
  EXPECT_EQ(layers.GetCount(), 0);
  EXPECT_FALSE(layers.HasLayer("Y"));
}

TEST_F(LayerControlTest, DestroyingTheListLeavesLabelsAlone) {
  CallLog log;
  {
    LayerControl layers;
    layers.SetLabelControl(&log);
    layers.SetRendererControl(&log);
    auto* early = new KyRefMapAccess("ref://X", nullptr, nullptr);
    EXPECT_EQ(layers.AddLayer("early", early), -1) << "no layer X yet";
    delete early;
    AddShape(layers, "X");
    AddReference(layers, "R", "X");
    layers.MoveLayer("R", "X", true);  // the reference is drawn, and deleted, first
  }
  // The one entry comes from MoveLayer. The destructor adds nothing, so it calls neither the gate
  // nor the label store.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"idle+abort"}));
}

// A reference made while its layer existed, whose layer is removed before
// the reference is appended, is refused: it never enters the list with a
// borrowed access that has gone.
TEST_F(LayerControlTest, ReferenceWhoseLayerWentMeanwhileIsRefused) {
  LayerControl layers;
  AddShape(layers, "X");
  // The target is looked up while X exists, but AddLayer has to check again, because X can go
  // between the two calls.
  auto* access = new KyRefMapAccess("ref://X", layers.FindReferenceTarget("X"), nullptr);
  layers.RemoveLayer("X");
  EXPECT_EQ(layers.AddLayer("R", access), -1);
  EXPECT_EQ(layers.GetCount(), 0);
  delete access;  // still ours; it never touches what it borrowed

  AddShape(layers, "X", "far");
  EXPECT_EQ(AddReference(layers, "R", "X"), 1) << "a new layer of the name can be referred to";
}

// Walks the list again and again on its own thread, as redraws do, reading
// every layer's extent (a reference's reaches into the layer it borrows
// from). WaitForIdle stops it between layers; it draws again after Resume,
// as the renderer does at its next request.
class DrawingThread : public KyRendererGate {
 public:
  explicit DrawingThread(LayerControl& layers) : layers_(layers), thread_([this] { Run(); }) {}
  ~DrawingThread() {
    {
      std::lock_guard lock(m_);
      bStop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // Waits until no walk is running. With abort it also sets a flag that ends the current walk at
  // the next layer and holds back new ones until Resume, so the list can delete layers after this
  // returns. Without abort, another walk may begin straight away.
  void WaitForIdle(bool abort) override {
    std::unique_lock lock(m_);
    if (abort) bAbort_ = true;
    // Waiting releases the mutex, which Run needs to clear bWalking_.
    cv_.wait(lock, [this] { return !bWalking_; });
  }
  void Resume() {
    {
      std::lock_guard lock(m_);
      bAbort_ = false;
    }
    cv_.notify_all();
  }
  long Walks() const { return nWalks_.load(); }

 private:
  void Run() {
    for (;;) {
      {
        std::unique_lock lock(m_);
        // Stopping ends the wait even while an abort is pending; otherwise the destructor's join
        // would hang after a removal with no Resume.
        cv_.wait(lock, [this] { return bStop_ || !bAbort_; });
        if (bStop_) return;
        // Set under the same lock as the abort test, so WaitForIdle either sees this walk and
        // waits for it, or has set its flag first and the walk never begins.
        bWalking_ = true;
      }
      float sum = 0;
      LayerControl::Iterator it;
      while (KyLayer* layer = layers_.NextLayer(it)) {
        // Read without the mutex in the middle of a walk, which is why this flag is atomic while
        // bWalking_ and bStop_ are only used under the lock.
        if (bAbort_) break;
        sum += layer->GetExtent()->xmax + static_cast<float>(layer->GetName().size());
      }
      // The volatile store keeps the compiler from dropping the reads above, which are what would
      // touch a deleted layer.
      sink_ = sum;
      ++nWalks_;
      {
        std::lock_guard lock(m_);
        bWalking_ = false;
      }
      cv_.notify_all();
    }
  }

  LayerControl& layers_;
  std::mutex m_;
  std::condition_variable cv_;
  std::atomic<bool> bAbort_{false};
  bool bWalking_ = false;
  bool bStop_ = false;
  std::atomic<long> nWalks_{0};
  volatile float sink_ = 0;
  // Declared last so that it starts last: Run uses the mutex, the condition variable and the flags
  // as soon as the thread begins.
  std::thread thread_;
};

// Real threads: a connection worker adds references to X while the window
// thread removes X and a drawing thread walks. Whatever the interleaving, no
// reference outlives X, and no walk meets a deleted layer (run under the
// address or thread sanitizer to see the latter).
TEST_F(LayerControlTest, ReferencesRacingTheRemovalOfTheirLayerNeverDangle) {
  LayerControl layers;
  // Destroyed before the list, so the thread is joined while the layers still exist.
  DrawingThread drawing(layers);
  layers.SetRendererControl(&drawing);
  AddShape(layers, "base", "far");
  int appended = 0, refused = 0;
  for (int round = 0; round < 200; ++round) {
    ASSERT_GE(AddShape(layers, "X"), 0);
    // The removal in the previous round left the abort flag set; without this the drawing thread
    // would stay parked and nothing would race.
    drawing.Resume();
    std::atomic<bool> go{false};
    int result = 0;
    std::thread worker([&] {
      while (!go) std::this_thread::yield();
      KyShapeMapAccess* borrowed = layers.FindReferenceTarget("X");
      if (!borrowed) {
        // Tells a target already gone from an append refused with -1; both count as refused.
        result = -2;
        return;
      }
      auto* access = new KyRefMapAccess("ref://X", borrowed, nullptr);
      result = layers.AddLayer("R", access);
      if (result < 0) delete access;
    });
    go = true;
    // Odd rounds give the worker a head start, so that over the rounds the removal falls before,
    // between and after its two calls more often.
    if (round % 2) std::this_thread::yield();
    layers.RemoveLayer("X");
    // Joining first makes it correct to read result, a plain int, and ensures no late append can
    // follow the checks below.
    worker.join();
    (result >= 0 ? appended : refused)++;
    ASSERT_FALSE(layers.HasLayer("X"));
    // If R was appended before the removal, it went with X; if it came later, it was refused.
    // Either way only "base" is left.
    ASSERT_FALSE(layers.HasLayer("R")) << "round " << round;
    ASSERT_EQ(Names(layers), std::vector<std::string>{"base"});
  }
  EXPECT_GT(drawing.Walks(), 0);
  // Recorded, not checked, because the split of the 200 rounds depends on scheduling.
  RecordProperty("appended", appended);
  RecordProperty("refused", refused);
}

struct ExtentCase {
  const char* name;
  // Layers: a shapefile base name, or one of "graphic", "empty", "inverted", "nan", "image".
  std::vector<std::string> layers;
  KyFloatBox expected;
};

TEST_F(LayerControlTest, FullExtentUnitesTheNonGraphicLayers) {
  const KyFloatBox empty = MakeEmptyBox();
  // The union takes the smallest minimum and largest maximum on each axis: square and far give 0,
  // -20, 45, 10. With nothing to count, the result is the empty box, not a box at zero.
  const ExtentCase cases[] = {
      {"no layers", {}, empty},
      {"only graphic", {"graphic", "graphic"}, empty},
      {"graphic left out", {"graphic", "square"}, {0, 0, 10, 10}},
      {"two files", {"square", "far"}, {0, -20, 45, 10}},
      {"single point", {"point"}, {5, 7, 5, 7}},
      {"point in square", {"point", "square"}, {0, 0, 10, 10}},
      {"image counts", {"image", "point"}, {5, 7, 100, 200}},
      {"empty set", {"empty"}, empty},
      {"empty set with a file", {"empty", "far"}, {40, -20, 45, -15}},
      {"inverted box left out", {"inverted", "square"}, {0, 0, 10, 10}},
      {"inverted box alone", {"inverted"}, empty},
      {"not a number left out", {"nan", "point"}, {5, 7, 5, 7}},
  };
  for (const ExtentCase& c : cases) {
    SCOPED_TRACE(c.name);
    LayerControl layers;
    int n = 0;
    for (const std::string& kind : c.layers) {
      // Numbered names keep two layers of the same kind from being refused as duplicates.
      const std::string name = "L" + std::to_string(n++);
      KyMapAccess* access;
      // The boxes that must not count are large or out of order, so using even one side of them
      // would change the result; the graphic one would swallow both shapefiles.
      if (kind == "graphic")
        access = new FixedSetAccess(kKyAccessGraphic, "graphic://" + name, {-500, -500, 500, 500});
      else if (kind == "empty")
        access = new FixedSetAccess(kKyAccessChart, "chart://" + name);
      else if (kind == "image")
        access = new FixedSetAccess(kKyAccessImage, name + ".png", {6, 8, 100, 200});
      else if (kind == "inverted")
        access = new FixedSetAccess(kKyAccessImage, name + ".png", {-50, 300, 50, -300});
      else if (kind == "nan")
        access = new FixedSetAccess(kKyAccessImage, name + ".png", {std::nanf(""), -1000, 1000, 1000});
      else
        access = Open(kind);
      ASSERT_GE(layers.AddLayer(name, access), 0);
    }
    // Filled with other values first, so a call that leaves the box unwritten fails, also for an
    // empty list.
    KyFloatBox box{1, 2, 3, 4};
    layers.GetFullExtent(&box);
    EXPECT_EQ(box.xmin, c.expected.xmin);
    EXPECT_EQ(box.ymin, c.expected.ymin);
    EXPECT_EQ(box.xmax, c.expected.xmax);
    EXPECT_EQ(box.ymax, c.expected.ymax);
  }
}

// A reference shows its layer's extent; counting it twice changes nothing.
TEST_F(LayerControlTest, FullExtentWithReferences) {
  LayerControl layers;
  AddShape(layers, "X", "far");
  AddReference(layers, "R", "X");
  KyFloatBox box;
  layers.GetFullExtent(&box);
  // Far lies right of and below the origin, so a union wrongly begun from a zero box would give 0
  // for both of these sides.
  EXPECT_EQ(box.xmin, 40.0f);
  EXPECT_EQ(box.ymax, -15.0f);
}

}  // namespace
