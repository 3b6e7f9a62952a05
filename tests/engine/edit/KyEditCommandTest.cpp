// The edit history and the edit commands on a real polygon shapefile layer and
// on a graphic layer: each command applied once, undone and redone; failures
// change nothing; composites apply all of their parts or none.
#include <gtest/gtest.h>

#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "engine/edit/KyAddAttributeRowCommand.h"
#include "engine/edit/KyAddFeatureCommand.h"
#include "engine/edit/KyCompositeCommand.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/edit/KyModifyAttributeCommand.h"
#include "engine/edit/KyMoveFeatureCommand.h"
#include "engine/edit/KyMoveVertexCommand.h"
#include "engine/edit/KyRemoveAttributeRowCommand.h"
#include "engine/edit/KyRemoveFeatureCommand.h"
#include "engine/edit/KyRemoveVertexCommand.h"
#include "engine/layers/KyGraphicLayer.h"
#include "engine/sketch/KyPathSketch.h"
#include "engine/sketch/KySketchFactory.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "tests/engine/sketch/KyEditFixture.h"

namespace {

using kytest::Ring;

// A command that records its calls and fails its Redo when asked to.
struct Probe : KyEditCommand {
  Probe(int id, std::vector<std::string>* log, bool fail = false)
      : KyEditCommand(id, kMoveFeature), pLog(log), bFail(fail) {}
  // The call is logged before the result is returned, so a part that fails still leaves its "redo"
  // line in the log.
  bool Redo(KyLayer*) override {
    pLog->push_back("redo " + std::to_string(nFid_));
    return !bFail;
  }
  bool Undo(KyLayer*) override {
    pLog->push_back("undo " + std::to_string(nFid_));
    return true;
  }
  // Borrowed, not owned: each test declares its log before the history or composite that holds the
  // probes, so the log outlives them.
  std::vector<std::string>* pLog;
  bool bFail;
};

// Follows the cursor over the commands: it can rest on the base entry before the first command or
// past the last one, and GetCurrent is null in both places.
TEST(EditHistory, ACommandPushedAfterUndoDiscardsTheRedoTail) {
  std::vector<std::string> log;
  KyEditHistory history;
  EXPECT_EQ(history.GetCurrent(), nullptr);
  history.MovePrev();  // undo on an empty history finds nothing
  EXPECT_EQ(history.GetCurrent(), nullptr);
  for (int id : {1, 2, 3}) history.Push(new Probe(id, &log));
  history.MovePrev();
  history.MovePrev();
  ASSERT_EQ(history.GetCurrent()->GetFid(), 1);
  // The cursor rests on 1, so 2 and 3 are the redo tail and are dropped; 1 and 4 remain, which
  // makes the count 2.
  history.Push(new Probe(4, &log));
  EXPECT_EQ(history.GetCount(), 2u);
  EXPECT_EQ(history.GetCurrent()->GetFid(), 4);
  history.MoveNext();  // redo past the end ...
  EXPECT_EQ(history.GetCurrent(), nullptr);
  history.MoveToLast();  // ... puts the cursor back on the last command
  EXPECT_EQ(history.GetCurrent()->GetFid(), 4);
  history.MovePrev();
  EXPECT_EQ(history.GetCurrent()->GetFid(), 1);
  history.MovePrev();
  history.MovePrev();  // stays on the base entry
  EXPECT_EQ(history.GetCurrent(), nullptr);
  // A single step forward reaches 1, so the extra MovePrev did not push the cursor beyond the base
  // entry.
  history.MoveNext();
  EXPECT_EQ(history.GetCurrent()->GetFid(), 1);
  history.Clear();
  EXPECT_EQ(history.GetCount(), 0u);
  history.MovePrev();
  EXPECT_EQ(history.GetCurrent(), nullptr);
}

TEST(CompositeCommand, APartThatFailsRevertsTheEarlierPartsLastFirst) {
  std::vector<std::string> log;
  KyCompositeCommand composite;
  composite.Add(new Probe(1, &log));
  composite.Add(new Probe(2, &log));
  composite.Add(new Probe(3, &log, true));
  // The probes ignore their layer, so null will do here.
  EXPECT_FALSE(composite.Redo(nullptr));
  // There is no "undo 3": a part whose Redo returns false must have changed nothing itself, so
  // only the parts that succeeded are reverted.
  EXPECT_EQ(log, (std::vector<std::string>{"redo 1", "redo 2", "redo 3", "undo 2", "undo 1"}));

  KyCompositeCommand shared;
  shared.Add(new Probe(7, &log));
  shared.Add(new Probe(7, &log));
  shared.Add(new Probe(5, &log));
  // The list starts with 9 to show that CollectFids adds to what is there; 7, held by two parts,
  // goes in once, and the order of the parts is kept.
  std::vector<std::int32_t> ids{9};
  shared.CollectFids(&ids);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{9, 7, 5})) << "a row its parts share is one id";
  EXPECT_FALSE(KyCompositeCommand().Redo(nullptr));
}

// The tests rely on the fixture's layer having records 0 and 1, whose first field reads "first"
// and "second", three fields per row, and id 2 free.
class Commands : public kytest::PolygonLayerFixture {};

TEST_F(Commands, AttributeRowsGetOneDefaultPerFieldAndNeverShadowARecord) {
  KyAddAttributeRowCommand add(2);
  ASSERT_TRUE(add.Redo(layer_.get()));
  const KyAttributeRow* row = Store()->FindRow(2);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsEdited());
  EXPECT_EQ(row->GetValueCount(), 3);
  EXPECT_EQ(row->GetValueAsString(0), "");
  EXPECT_EQ(row->GetValueAsString(1), "0.0");
  EXPECT_EQ(row->GetValueAsString(2), "0");
  EXPECT_FALSE(KyAddAttributeRowCommand(2).Redo(layer_.get())) << "a row is loaded for the id";
  // Row 1 is in the file but not loaded, so a look in the store alone would miss it; the next
  // check shows that the refusal left nothing in the store.
  EXPECT_FALSE(KyAddAttributeRowCommand(1).Redo(layer_.get())) << "the file has a row for the id";
  EXPECT_EQ(Store()->FindRow(1), nullptr);
  add.Undo(layer_.get());
  EXPECT_EQ(Store()->FindRow(2), nullptr);
}

TEST_F(Commands, ModifyingAnAttributeKeepsTheTextExactlyAndAFieldPastTheEndFails) {
  KyModifyAttributeCommand modify(1, 0, "  north ");
  // Nothing has loaded row 1 at this point, so Redo has to bring it into the store before it can
  // change it.
  ASSERT_TRUE(modify.Redo(layer_.get()));
  EXPECT_EQ(Store()->FindRow(1)->GetValueAsString(0), "  north ");
  EXPECT_TRUE(Store()->FindRow(1)->IsEdited());
  modify.Undo(layer_.get());
  EXPECT_EQ(Store()->FindRow(1)->GetValueAsString(0), "second");
  // With three fields the valid indexes are 0 to 2, so 3 is the first one past the end and -1 the
  // first one below.
  EXPECT_FALSE(KyModifyAttributeCommand(1, 3, "x").Redo(layer_.get()));
  EXPECT_FALSE(KyModifyAttributeCommand(1, -1, "x").Redo(layer_.get()));
  EXPECT_FALSE(KyModifyAttributeCommand(9, 0, "x").Redo(layer_.get())) << "no such record";
}

TEST_F(Commands, ACompositeThatFailsHalfWayLeavesTheLayerAsItWas) {
  // A new row's attributes, then its feature under an id the layer holds:
  // the attributes must not stay behind.
  KySketch* sketch = CreateSketchForRow(2, Set()->Find(0), &view_, clipper_.get());
  ASSERT_NE(sketch, nullptr);
  KyCompositeCommand add;
  add.Add(new KyAddAttributeRowCommand(2));
  // Id 1 belongs to an existing feature, so this part fails after the first has already added row
  // 2, which the composite then has to take back.
  add.Add(new KyAddFeatureCommand(1, sketch));
  EXPECT_FALSE(add.Redo(layer_.get()));
  EXPECT_EQ(Store()->FindRow(2), nullptr);

  // A removal whose attribute part cannot run: the feature is not left removed.
  ASSERT_TRUE(Table()->LoadRow(0));
  KyCompositeCommand remove;
  remove.Add(new KyRemoveFeatureCommand(0, sketch, true));
  // Field 7 lies past the row's three fields, so this part fails once the feature has already been
  // removed.
  remove.Add(new KyModifyAttributeCommand(0, 7, "x"));
  EXPECT_FALSE(remove.Redo(layer_.get()));
  EXPECT_FALSE(Row(0)->IsDeleted());
  // The rollback has to restore the edited flag as well as the deleted one, since this feature had
  // no earlier edit.
  EXPECT_FALSE(dynamic_cast<KyEditableMapItem*>(Row(0))->IsEdited());
}

TEST_F(Commands, RemovingAFeatureAndItsRowIsUndoneWithTheEarlierEditsKept) {
  KyMoveFeatureCommand move(0, 5, 0);
  ASSERT_TRUE(move.Redo(layer_.get()));
  KyCompositeCommand remove;
  remove.Add(new KyRemoveFeatureCommand(0, nullptr, false));
  remove.Add(new KyRemoveAttributeRowCommand(0));
  ASSERT_TRUE(remove.Redo(layer_.get()));
  EXPECT_TRUE(Row(0)->IsDeleted());
  EXPECT_EQ(Store()->FindRow(0), nullptr);
  EXPECT_FALSE(KyRemoveFeatureCommand(0, nullptr, false).Redo(layer_.get())) << "already removed";

  remove.Undo(layer_.get());
  EXPECT_FALSE(Row(0)->IsDeleted());
  EXPECT_TRUE(dynamic_cast<KyEditableMapItem*>(Row(0))->IsEdited()) << "the move stays in memory";
  Row(0)->Unload();
  // The move added 5 to each x, so the sides from 10 and 30 stand at 15 and 35, and they must
  // still do so after Unload.
  EXPECT_EQ(PartOf(0, 0), (Ring{{15, 10}, {15, 30}, {35, 30}, {35, 10}, {15, 10}}));
  ASSERT_NE(Store()->FindRow(0), nullptr);
  EXPECT_EQ(Store()->FindRow(0)->GetValueAsString(0), "first");
}

TEST_F(Commands, VertexCommandsRefuseVerticesTheRecordDoesNotHave) {
  struct Case {
    const char* what;
    // Owned by the case: the loop deletes it after its Redo, and gets there even when the check
    // fails, because EXPECT_FALSE does not return.
    KyEditCommand* command;
  };
  const Case cases[] = {
      {"move past the ring", new KyMoveVertexCommand(0, 0, 4, 1, 1)},  // 4 distinct vertices
      {"move in a missing part", new KyMoveVertexCommand(0, 1, 0, 1, 1)},
      {"remove past the ring", new KyRemoveVertexCommand(0, 0, 4, 0, 0)},
      {"missing record", new KyMoveVertexCommand(9, 0, 0, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.command->Redo(layer_.get())) << c.what;
    delete c.command;
  }
  // One check after the loop covers all the refusals: none of them may have touched record 0.
  EXPECT_EQ(PartOf(0, 0), Square());
}

// The in-memory set of a graphic layer.
class ElementAccess : public KyMapAccess {
 public:
  ElementAccess() : KyMapAccess(kKyAccessGraphic, "graphic://", nullptr) {
    // The set is filled in here, so the layer has one to work on although Connect opens nothing.
    pObjectSet_ = new KyObjectSet(kKyContentGraphic);
  }
  bool Connect(const bool*) override { return true; }
};

class GraphicCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    KyEngineElementStyle::Install();
    layer_ = std::make_unique<KyGraphicLayer>("marks", new ElementAccess());
  }
  // Reached through the layer, so the tests add and look up elements in the same set that the
  // commands change.
  KyObjectSet* Set() { return layer_->GetAccess()->GetObjectSet(); }
  std::unique_ptr<KyGraphicLayer> layer_;
};

TEST_F(GraphicCommands, RemovingVertexZeroOfAPolylineIsUndoneAtTheFront) {
  auto* line = new KyPolylineGraphicElement(1);
  line->AddPart(new KyMultiPartList::Part{{0, 0}, {10, 0}, {10, 10}});
  line->UpdateExtent();
  ASSERT_TRUE(Set()->Add(line, true));
  KyRemoveVertexCommand remove(1, 0, 0, 0, 0);
  ASSERT_TRUE(remove.Redo(layer_.get()));
  EXPECT_EQ(line->GetPart(0)->size(), 2u);
  remove.Undo(layer_.get());
  ASSERT_EQ(line->GetPart(0)->size(), 3u);
  // Had the undo appended the vertex, index 0 would hold {10, 0} and index 2 {0, 0}; the two
  // checks together pin down the order.
  EXPECT_EQ((*line->GetPart(0))[0].x, 0);
  EXPECT_EQ((*line->GetPart(0))[2].y, 10);
}

TEST_F(GraphicCommands, ARectangleHandleDragIsUndoneExactlyEvenAcrossTheOppositeEdge) {
  auto* rect = new KyRectangleGraphicElement(2, KyPoint2D{0, 0}, KyPoint2D{20, 10});
  rect->UpdateExtent();
  ASSERT_TRUE(Set()->Add(rect, true));
  for (double dx : {-5.0, -30.0}) {  // the right edge (handle 3) moved left, then past the left edge
    KyMoveVertexCommand drag(2, 0, 3, dx, 0);
    ASSERT_TRUE(drag.Redo(layer_.get()));
    EXPECT_LE(rect->GetCorner1().x, rect->GetCorner2().x) << "corners ordered after the drag";
    // With dx -30 the right edge lands at -10 and the ordered corners span -10 to 0. Moving handle
    // 3 back by 30 would then give -10 to 30, so the undo has to bring back the old corners, not
    // reverse the offset.
    drag.Undo(layer_.get());
    EXPECT_EQ(rect->GetCorner1().x, 0);
    EXPECT_EQ(rect->GetCorner2().x, 20);
    EXPECT_EQ(rect->GetExtent()->xmax, 20.0f);
  }
}

TEST_F(GraphicCommands, ANewElementTakesTheSketchAndTheLayersSymbols) {
  KyViewTransform view(0, 0, 200, 200, 0, 0, 100, 100);
  KySketch* sketch = CreateNewSketch(2, &view, nullptr);
  dynamic_cast<KyPathSketch*>(sketch)->AddPart(new KyMultiPartList::Part{{0, 0}, {10, 0}, {10, 10}});
  KyAddFeatureCommand add(3, sketch);
  delete sketch;  // the command keeps its own copy
  ASSERT_TRUE(add.Redo(layer_.get()));
  auto* element = dynamic_cast<KyGraphicElement*>(Set()->Find(3));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetType(), KyGraphicElement::kPolygon);
  EXPECT_EQ(element->GetExtent()->xmax, 10.0f);
  EXPECT_FALSE(add.Redo(layer_.get())) << "the id is taken";
  // The refused second Redo must not spoil the undo of the first one, which still has to take
  // element 3 out.
  add.Undo(layer_.get());
  EXPECT_EQ(Set()->Find(3), nullptr);
}

}  // namespace
