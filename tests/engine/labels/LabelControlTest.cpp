// The label manager: finding, walking and removing labels, which layers need
// their attributes for labelling, and the renderer being stopped before the
// list changes under a label pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layers/KyRendererGate.h"
#include "tests/engine/labels/KyLabelFixture.h"

namespace kytest {
namespace {

// Keeps the abort argument of each wait in call order, so a test can check both how often the
// manager waited and whether it asked for the drawing to be aborted.
class RecordingGate : public KyRendererGate {
 public:
  void WaitForIdle(bool abort) override { calls.push_back(abort); }
  std::vector<bool> calls;
};

// Gives each test two point layers, so a lookup or removal meant for one layer can be seen to
// leave the other alone. The labels are added by the tests themselves.
class LabelControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roads_ = scene_.AddLayer("roads", SHPT_POINT, {{{{20, 20}}}}, {"NAME", "CODE"}, {{"Main", "7"}});
    rivers_ = scene_.AddLayer("rivers", SHPT_POINT, {{{{60, 20}}}}, {"NAME"}, {{"Han"}});
  }
  // Lists the expressions of one layer's labels in the order the manager hands them out. Many
  // tests use constant texts such as "r1" as expressions, which makes them readable tags for the
  // labels.
  std::vector<std::string> Walk(const std::string& layer) {
    KyLabelIterator it(layer);
    // An iterator yields nothing until it has been reset, as the end of
    // WalksOneLayersLabelsInListOrder checks.
    scene_.Labels().ResetIterator(it);
    std::vector<std::string> out;
    while (KyLabel* label = scene_.Labels().NextLabel(it)) out.push_back(label->GetExpressionString());
    EXPECT_EQ(scene_.Labels().NextLabel(it), nullptr) << "the end stays the end";
    return out;
  }

  LabelScene scene_{100, 100};
  KyShapeMapLayer* roads_ = nullptr;
  KyShapeMapLayer* rivers_ = nullptr;
};

TEST_F(LabelControlTest, GetLabelMatchesLayerAndExpressionExactly) {
  KyLabel* name = scene_.AddLabel(roads_, "{NAME}");
  KyLabel* both = scene_.AddLabel(roads_, "{NAME} {CODE}");
  scene_.AddLabel(rivers_, "{NAME}");
  EXPECT_EQ(scene_.Labels().GetLabel("roads", "{NAME}"), name);
  EXPECT_EQ(scene_.Labels().GetLabel("roads", "{NAME} {CODE}"), both);
  EXPECT_EQ(scene_.Labels().GetLabel("roads", "{name}"), nullptr);
  EXPECT_EQ(scene_.Labels().GetLabel("Roads", "{NAME}"), nullptr);
  EXPECT_EQ(scene_.Labels().GetLabel("rivers", "{NAME} {CODE}"), nullptr);
  // The list accepts a second label with the same layer and expression, so this pair is not a
  // unique key and a lookup reaches only the earlier one.
  KyLabel* twin = scene_.AddLabel(roads_, "{NAME}");
  EXPECT_EQ(scene_.Labels().GetLabel("roads", "{NAME}"), name) << "the first of two alike";
  EXPECT_NE(twin, name);
}

TEST_F(LabelControlTest, WalksOneLayersLabelsInListOrder) {
  // The two layers' labels alternate, so each walk has to step over foreign entries between its
  // own.
  scene_.AddLabel(roads_, "r1");
  scene_.AddLabel(rivers_, "v1");
  scene_.AddLabel(roads_, "r2");
  scene_.AddLabel(rivers_, "v2");
  scene_.AddLabel(roads_, "r3");
  EXPECT_EQ(Walk("roads"), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_EQ(Walk("rivers"), (std::vector<std::string>{"v1", "v2"}));
  EXPECT_TRUE(Walk("lakes").empty());

  KyLabelIterator notReset("roads");
  EXPECT_EQ(scene_.Labels().NextLabel(notReset), nullptr);
}

// Each case hands out r1 and r2, removes some labels, then finishes the walk. Removing one label
// leaves the rest of the walk complete. Removing both that were handed out makes it skip r3, so
// code that must visit every label should not remove several in the middle of a walk.
TEST_F(LabelControlTest, RemovingLabelsDuringAWalkNeverReachesAFreedEntry) {
  const std::vector<const char*> all = {"r1", "r2", "r3", "r4", "r5"};
  struct Removal {
    const char* name;
    std::vector<int> removed;  // indexes into all, after r1 and r2 were handed out
    std::vector<std::string> rest;
  } removals[] = {
      {"an earlier one", {0}, {"r3", "r4", "r5"}},
      {"the one just handed out", {1}, {"r3", "r4", "r5"}},
      {"the next one", {2}, {"r4", "r5"}},
      {"both handed out", {0, 1}, {"r4", "r5"}},  // one passed over
  };
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.name);
    // Empties the list left by the previous case, so the indexes in removed always refer to five
    // fresh labels.
    scene_.Labels().RemoveAllLabels();
    std::vector<KyLabel*> labels;
    for (const char* e : all) labels.push_back(scene_.AddLabel(roads_, e));
    KyLabelIterator it("roads");
    scene_.Labels().ResetIterator(it);
    // These two steps leave the walk between r2 and r3, the position that the removal cases are
    // described from.
    ASSERT_EQ(scene_.Labels().NextLabel(it), labels[0]);
    ASSERT_EQ(scene_.Labels().NextLabel(it), labels[1]);
    for (int i : r.removed) scene_.Labels().RemoveLabel(labels[i]);
    std::vector<std::string> rest;
    while (KyLabel* label = scene_.Labels().NextLabel(it)) rest.push_back(label->GetExpressionString());
    EXPECT_EQ(rest, r.rest);
  }
}

TEST_F(LabelControlTest, RemovalsKeepTheOrderOfTheRest) {
  scene_.AddLabel(roads_, "r1");
  KyLabel* v1 = scene_.AddLabel(rivers_, "v1");
  scene_.AddLabel(roads_, "r2");
  scene_.AddLabel(rivers_, "v2");
  scene_.AddLabel(roads_, "r3");

  // The layer's labels sit at positions 0, 2 and 4, so the removal has to go on past entries that
  // stay.
  scene_.Labels().RemoveLabelsOfLayer(roads_);
  EXPECT_TRUE(Walk("roads").empty());
  EXPECT_EQ(Walk("rivers"), (std::vector<std::string>{"v1", "v2"}));

  scene_.Labels().RemoveLabel(v1);
  // The pointer no longer stands for a listed label, so the manager has to match it by address and
  // not read through it.
  scene_.Labels().RemoveLabel(v1);  // no longer listed: nothing
  scene_.Labels().RemoveLabel(nullptr);
  EXPECT_EQ(Walk("rivers"), (std::vector<std::string>{"v2"}));

  scene_.Labels().RemoveAllLabels();
  EXPECT_EQ(scene_.Labels().GetLabelCount(), 0u);
}

TEST_F(LabelControlTest, ChangesToTheListStopTheRendererFirst) {
  // The gate is local while the scene belongs to the fixture and outlives it. The gate must
  // therefore be detached before the test ends, or the manager would keep a dangling pointer.
  RecordingGate gate;
  scene_.Labels().SetRendererGate(&gate);
  KyLabel* label = scene_.AddLabel(roads_, "r1");
  // One addition causes exactly one wait, with abort set; the removal below adds a second of the
  // same kind.
  EXPECT_EQ(gate.calls, (std::vector<bool>{true}));
  scene_.Labels().RemoveLabel(label);
  EXPECT_EQ(gate.calls, (std::vector<bool>{true, true}));
  // This label lives on the stack and is never added, so the manager must neither take it over nor
  // wait on its account. The count of calls stays at two.
  KyLabel stranger(roads_, "x", scene_.Labels().GetRectList());
  scene_.Labels().RemoveLabel(&stranger);  // not listed: nothing to wait for
  EXPECT_EQ(gate.calls.size(), 2u);
  scene_.Labels().SetRendererGate(nullptr);
}

// The layer's attributes are loaded while any of its labels shows, so a
// visible label after a hidden one still has rows to show.
TEST_F(LabelControlTest, AnyVisibleLabelOfALayerAsksForAttributes) {
  EXPECT_FALSE(scene_.Labels().IsLayerLabelVisible("roads", 1000)) << "no label";
  KyLabel* hidden = scene_.AddLabel(roads_, "{NAME}");
  hidden->GetVisibility().SetUseMapScale(true);
  // The range 5000 to 10000 leaves out scale 1000 and includes its lower bound, so the same label
  // counts as hidden at 1000 and visible at 5000.
  hidden->GetVisibility().SetMinMapScale(5000);
  hidden->GetVisibility().SetMaxMapScale(10000);
  EXPECT_FALSE(scene_.Labels().IsLayerLabelVisible("roads", 1000));
  EXPECT_TRUE(scene_.Labels().IsLayerLabelVisible("roads", 5000));

  KyLabel* shown = scene_.AddLabel(roads_, "{CODE}");
  PlainBlack(shown);
  EXPECT_TRUE(scene_.Labels().IsLayerLabelVisible("roads", 1000));
  EXPECT_FALSE(scene_.Labels().IsLayerLabelVisible("rivers", 1000));
  // With this label switched off and the other out of its range at 1000, no label of the layer
  // shows and the answer turns false again.
  shown->GetVisibility().SetInnerVisible(false);
  EXPECT_FALSE(scene_.Labels().IsLayerLabelVisible("roads", 1000));
  // Switched back on because the draw below needs this label to leave ink.
  shown->GetVisibility().SetInnerVisible(true);

  scene_.Draw(1000);  // the second label draws its "7" at (20, 20)
  const std::vector<int> ink = scene_.Ink();
  ASSERT_GE(ink[0], 0) << "the visible label drew";
  // The box spans all ink on the canvas. If "Main" were drawn as well, its four letters around the
  // same point would make the box wider than 12 pixels.
  EXPECT_LE(ink[2] - ink[0], 12) << "one character: the hidden label's text is not there";
  // The middle of the ink must lie near the anchor's x of 20; the 3 pixels allow for the glyph's
  // uneven sides.
  EXPECT_NEAR((ink[0] + ink[2]) / 2.0, 20, 3);
}

}  // namespace
}  // namespace kytest
