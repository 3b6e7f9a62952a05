// Path sketches driven by mouse and key input through a platform window, on a
// real polygon shapefile: drawing, finishing, reshaping and the commands each
// completed action becomes, with undo and redo on the layer's data.
#include <gtest/gtest.h>

#include "core/data/shape/KyShpShapeRow.h"
#include "engine/sketch/KyPolygonSketch.h"
#include "engine/sketch/KyPolylineSketch.h"
#include "engine/sketch/KySketchFactory.h"
#include "tests/engine/sketch/KyEditFixture.h"
#include "tests/engine/sketch/KySketchDriver.h"

namespace {

using kytest::Ring;

// The Windows virtual key code of the Delete key, which the driver injects as a key press and
// release.
constexpr int kDelete = 46;

// Record 0 is a single square and record 1 a square with a triangle. The view maps one map unit to
// two pixels with y pointing down, so whole map units fall on exact pixels and the coordinates
// below can be compared for equality.
class PathSketch : public kytest::PolygonLayerFixture {
 protected:
  // The sketch of record fid as the controller makes it for a selected row.
  KySketch* SketchOfRow(std::uint32_t fid) {
    // The edit target decides how the driver handles a report: with one, SketchChanged commits the
    // edit to the row; without one, it would add the sketch as a new feature. Null is passed on if
    // the factory makes no sketch.
    KySketch* sketch = CreateSketchForRow(2, Set()->Find(fid), &view_, clipper_.get());
    if (sketch) sketch->SetEditTarget(Set()->Find(fid), 2);
    return sketch;
  }
  // Reads the sketch's own vertices, where a polygon ring is held open, while PartOf reads the
  // record, where the first vertex is repeated at the end. The sketch must be a path sketch that
  // has this part.
  static Ring PartOfSketch(const KySketch* sketch, int part) {
    Ring out;
    for (const KyPoint2D& p : *dynamic_cast<const KyPathSketch*>(sketch)->GetPart(part)) out.emplace_back(p.x, p.y);
    return out;
  }
};

TEST_F(PathSketch, APolygonDrawnAndFinishedBecomesAClosedRecordWithDefaultAttributesUndoneAndRedone) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(CreateNewSketch(2, &view_, clipper_.get()));
  // Records 0 and 1 exist, so 2 is the first free id. The feature and its attribute row are both
  // added under it.
  driver.SetNewFid(2);
  driver.Click(10, 60);
  driver.MoveTo(20, 70);  // the rubber vertex follows the mouse
  driver.Click(30, 60);
  driver.MoveTo(30, 80);
  // The first click places the third vertex. The second press arrives as a double-click message,
  // which the driver does not forward, so the release at the same pixel becomes the sketch's Click
  // and finishes the ring.
  driver.DoubleClick(30, 80);

  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kNewFinished});
  EXPECT_EQ(driver.Sketch(), nullptr) << "a finished new sketch goes";
  ASSERT_NE(Row(2), nullptr);
  EXPECT_TRUE(dynamic_cast<KyShpShapeRow*>(Row(2))->IsEdited());
  EXPECT_EQ(PartOf(2, 0), (Ring{{10, 60}, {30, 60}, {30, 80}, {10, 60}}));
  const KyFloatBox& box = *Row(2)->GetExtent();
  EXPECT_EQ((std::vector<float>{box.xmin, box.ymin, box.xmax, box.ymax}), (std::vector<float>{10, 60, 30, 80}));
  // Adding the feature and adding its attribute row are two parts of one composite command. No
  // values were entered, so columns 0 to 2 (name, area, count) show what a new row starts with.
  ASSERT_NE(Store()->FindRow(2), nullptr);
  EXPECT_EQ(Store()->FindRow(2)->GetValueAsString(0), "");
  EXPECT_EQ(Store()->FindRow(2)->GetValueAsString(1), "0.0");
  EXPECT_EQ(Store()->FindRow(2)->GetValueAsString(2), "0");

  // A single undo has to take back both the shape and the attribute row, since they were pushed as
  // one history entry.
  driver.Undo();
  EXPECT_EQ(Set()->Find(2), nullptr);
  EXPECT_EQ(Store()->FindRow(2), nullptr);
  driver.Redo();
  EXPECT_EQ(PartOf(2, 0), (Ring{{10, 60}, {30, 60}, {30, 80}, {10, 60}}));
  EXPECT_NE(Store()->FindRow(2), nullptr);
  // MoveNext leaves no current command here, so the driver steps back to the last one and runs
  // nothing. The record is therefore not added a second time.
  driver.Redo();  // past the end: nothing
  EXPECT_EQ(driver.History().GetCount(), 1u);
  EXPECT_NE(Set()->Find(2), nullptr);
}

TEST_F(PathSketch, APolylineOfClickThenDoubleClickHasTwoVerticesAndAShortPolygonIsDropped) {
  // Polyline: click A, move to B, double-click at B gives A, B (the double
  // click's first release adds B once more as the rubber vertex).
  auto* line = new KyPolylineSketch(&view_, clipper_.get());
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(line);
  // This has to follow Use, which makes the driver the listener. With the driver listening,
  // finishing would add a feature and delete the sketch, and the pointer read below would dangle.
  line->SetListener(nullptr);  // watched here, not committed
  driver.Click(10, 10);
  driver.MoveTo(40, 20);
  driver.DoubleClick(40, 20);
  EXPECT_EQ(line->GetEditOp(), KySketch::kNewFinished);
  EXPECT_EQ(line->GetState(), KySketch::kFinished);
  EXPECT_EQ(PartOfSketch(line, 0), (Ring{{10, 10}, {40, 20}}));

  auto* polygon = new KyPolygonSketch(&view_, clipper_.get());
  // Use deletes the sketch held before, so the polyline pointer must not be used from here on.
  driver.Use(polygon);
  polygon->SetListener(nullptr);
  driver.Click(10, 10);
  driver.MoveTo(40, 20);
  driver.DoubleClick(40, 20);
  // The same input that completes a polyline leaves a polygon one vertex short of the three it
  // needs. The part is discarded, yet the sketch still ends up finished.
  EXPECT_EQ(polygon->GetEditOp(), KySketch::kNothing) << "two real vertices: dropped without a report";
  EXPECT_EQ(polygon->GetPartCount(), 0);
  EXPECT_EQ(polygon->GetState(), KySketch::kFinished);
}

TEST_F(PathSketch, DraggingVertexZeroKeepsTheRecordsRingClosedAndUndoRestoresIt) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(SketchOfRow(0));
  EXPECT_EQ(PartOfSketch(driver.Sketch(), 0), (Ring{{10, 10}, {10, 30}, {30, 30}, {30, 10}}))
      << "the sketch holds the ring open";

  driver.Drag(10, 10, 4, 6);
  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexDragged});
  // Vertex 0 of the sketch stands for two record vertices, the first and the closing one. Both
  // must move to (4, 6), or the stored ring would be left open.
  EXPECT_EQ(PartOf(0, 0), (Ring{{4, 6}, {10, 30}, {30, 30}, {30, 10}, {4, 6}}));
  EXPECT_EQ(PartOfSketch(driver.Sketch(), 0), (Ring{{4, 6}, {10, 30}, {30, 30}, {30, 10}}));
  // The extent has to follow the geometry in both directions: xmin goes from 10 to 4 with the drag
  // and back to 10 with the undo.
  EXPECT_EQ(Row(0)->GetExtent()->xmin, 4.0f);

  driver.Undo();
  EXPECT_EQ(PartOf(0, 0), Square());
  EXPECT_EQ(Row(0)->GetExtent()->xmin, 10.0f);
  driver.Redo();
  EXPECT_EQ(PartOf(0, 0), (Ring{{4, 6}, {10, 30}, {30, 30}, {30, 10}, {4, 6}}));
}

TEST_F(PathSketch, DeleteWhileHoldingVertexZeroRemovesItAndUndoPutsItBackAtTheFront) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(SketchOfRow(0));
  driver.MoveTo(10, 10);
  driver.Press(10, 10);
  // The key arrives between press and release, while the vertex is held. The release that follows
  // must not produce a second report.
  driver.Key(kDelete);
  driver.Release(10, 10);
  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexRemoved});
  // With (10, 10) gone the ring starts at (10, 30), so the closing vertex has to change to (10,
  // 30) too; five stored vertices become four.
  EXPECT_EQ(PartOf(0, 0), (Ring{{10, 30}, {30, 30}, {30, 10}, {10, 30}}));

  driver.Undo();
  // The comparison covers vertex order as well: putting the vertex back at the end would give the
  // same outline but a different list.
  EXPECT_EQ(PartOf(0, 0), Square());
  driver.Redo();
  EXPECT_EQ(PartOf(0, 0), (Ring{{10, 30}, {30, 30}, {30, 10}, {10, 30}}));
}

TEST_F(PathSketch, DeleteOnARingAtItsMinimumRemovesThePartOrNothingWhenItIsTheOnlyOne) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(SketchOfRow(1));
  driver.MoveTo(65, 60);
  driver.Press(65, 60);  // on the triangle, which has three vertices
  driver.Key(kDelete);
  driver.Release(65, 60);
  // Removing one of three vertices would leave two, which is no ring, so the whole part goes and
  // the square remains.
  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kPartRemoved});
  // The row is loaded before its parts are counted; -1 stands for a failed load, so that it cannot
  // be mistaken for a real count.
  EXPECT_EQ(Row(1)->Load() ? Row(1)->GetPartCount() : -1, 1);
  EXPECT_EQ(driver.Sketch() ? static_cast<KyPathSketch*>(driver.Sketch())->GetPartCount() : -1, 1);

  driver.Undo();
  EXPECT_EQ(Row(1)->GetPartCount(), 2);
  EXPECT_EQ(PartOf(1, 1), Island()) << "the ring comes back closed";

  // A triangle that is the only ring keeps its vertices.
  ASSERT_TRUE(Row(0)->Load());
  auto* triangle = new KyPolygonSketch(&view_, clipper_.get());
  // This triangle does not match the square stored in record 0. That does no harm, because the
  // refused delete commits nothing to the record.
  triangle->AddPart(new KyMultiPartList::Part{{10, 10}, {10, 30}, {30, 30}});
  triangle->SetEditTarget(Row(0), 2);
  driver.Use(triangle);
  driver.MoveTo(10, 30);
  driver.Press(10, 30);
  driver.Key(kDelete);
  driver.Release(10, 30);
  EXPECT_EQ(triangle->GetPart(0)->size(), 3u);
  // Reports pile up across Use calls, so the one entry is still the part removal from the first
  // half of the test.
  EXPECT_EQ(driver.Reports().size(), 1u);
}

TEST_F(PathSketch, CtrlClickOnTheClosingEdgeInsertsBeforeTheClosingVertexAndElsewhereStartsANewRing) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(SketchOfRow(0));
  driver.HoldCtrl(true);
  driver.Click(20, 11);  // within 4 pixels of the edge from (30, 10) back to (10, 10)
  driver.HoldCtrl(false);
  ASSERT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexInserted});
  // The click was at y 11, two pixels above the edge, but the new vertex lies on the edge at y 10.
  // It goes in after (30, 10), the last open vertex, and before the closing one.
  EXPECT_EQ(PartOf(0, 0), (Ring{{10, 10}, {10, 30}, {30, 30}, {30, 10}, {20, 10}, {10, 10}}));
  driver.Undo();
  EXPECT_EQ(PartOf(0, 0), Square());

  // Away from every edge: a new ring, drawn by clicks and finished by a double click.
  driver.HoldCtrl(true);
  driver.Click(40, 60);
  driver.HoldCtrl(false);
  // Ctrl is needed just for the first click, which already placed (40, 60). Plain clicks then
  // extend the ring that was started.
  driver.Click(50, 60);
  driver.MoveTo(45, 70);
  driver.DoubleClick(45, 70);
  // The earlier insertion is still in the list, so the newest report is the one to look at.
  ASSERT_EQ(driver.Reports().back(), KySketch::kPartAdded);
  EXPECT_EQ(Row(0)->GetPartCount(), 2);
  EXPECT_EQ(PartOf(0, 1), (Ring{{40, 60}, {50, 60}, {45, 70}, {40, 60}}));
  driver.Undo();
  EXPECT_EQ(Row(0)->GetPartCount(), 1);
}

TEST_F(PathSketch, APolylineCtrlClickNearTheUnseenChordFindsNoEdge) {
  ASSERT_TRUE(Row(0)->Load());
  auto* line = new KyPolylineSketch(&view_, clipper_.get());
  line->AddPart(new KyMultiPartList::Part{{10, 10}, {10, 30}, {30, 30}});
  line->SetEditTarget(Row(0), 1);
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(line);
  line->SetListener(nullptr);
  driver.HoldCtrl(true);
  // Both real edges are 10 units, or 20 pixels, away, so the chord alone could be hit. A polygon
  // has an edge there, a polyline must not.
  driver.Click(20, 20);  // on the chord from (30, 30) back to (10, 10), never drawn
  driver.HoldCtrl(false);
  EXPECT_EQ(line->GetPart(0)->size(), 3u);
  EXPECT_EQ(line->GetPartCount(), 2) << "a new part is started instead";
}

TEST_F(PathSketch, AMoveOfTheWholeShapeIsOneCommand) {
  kytest::SketchDriver driver(layer_.get(), &view_);
  driver.Use(SketchOfRow(0));
  // The press is in the middle of the square, 20 pixels from each edge, so it takes hold of the
  // whole shape. The drag sends two moves but gives one report, and every vertex shifts by (5, 2).
  driver.Drag(20, 20, 25, 22);
  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kShapeMoved});
  EXPECT_EQ(PartOf(0, 0), (Ring{{15, 12}, {15, 32}, {35, 32}, {35, 12}, {15, 12}}));
  driver.Undo();
  EXPECT_EQ(PartOf(0, 0), Square());
}

// A vector source whose records cannot be edited (as the own vector file's
// and the remote server's): every change is refused.
class FixedRow : public KyShapeRow {
 public:
  // Holds the same closed square as record 0. The overrides here just read, so a change falls to
  // what KyShapeRow itself does, which the test below expects to be a refusal.
  explicit FixedRow(std::uint32_t id) : KyShapeRow(id, kKyContentPolygon, KyFloatBox{10, 10, 30, 30}) {}
  bool Load() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }
  int GetPartCount() const override { return 1; }
  int GetVertexCount() const override { return 5; }
  int GetVertexCountFromPart(int part) const override { return part == 0 ? 5 : 0; }
  // An index outside 0 to 4 leaves the output point untouched, so callers should set it
  // beforehand.
  void GetVertex(int i, KyPoint2D* out) const override {
    static const KyPoint2D v[] = {{10, 10}, {10, 30}, {30, 30}, {30, 10}, {10, 10}};
    if (i >= 0 && i < 5) *out = v[i];
  }
  void GetVertexFromPart(int part, int i, KyPoint2D* out) const override {
    if (part == 0) GetVertex(i, out);
  }
};

class FixedAccess : public KyShapeMapAccess {
 public:
  // The one row is put in at construction, which leaves Connect and Query nothing to fetch.
  FixedAccess() : KyShapeMapAccess(kKyAccessVector, "fixed", nullptr) {
    pObjectSet_ = new KyObjectSet(kKyContentPolygon);
    pObjectSet_->Add(new FixedRow(0), true);
  }
  bool Connect(const bool*) override { return true; }
  int Query(const KyFloatBox*, const KyViewTransform*, bool, const bool*) override { return 1; }
};

TEST_F(PathSketch, AnEditARecordCannotTakeIsRefusedAndTheSketchShowsTheRecordAgain) {
  // Declared before the driver so that it is destroyed after it; the driver keeps a plain pointer
  // to the layer.
  KyShapeMapLayer fixed("fixed", new FixedAccess());
  KyMapItem* record = fixed.GetAccess()->GetObjectSet()->Find(0);
  KySketch* sketch = CreateSketchForRow(2, record, &view_, clipper_.get());
  ASSERT_NE(sketch, nullptr);
  sketch->SetEditTarget(record, 2);
  kytest::SketchDriver driver(&fixed, &view_);
  driver.Use(sketch);
  driver.Drag(10, 10, 4, 6);
  EXPECT_EQ(driver.Reports(), std::vector<int>{KySketch::kVertexDragged});
  EXPECT_EQ(driver.History().GetCount(), 0u) << "a refused command is not recorded";
  EXPECT_FALSE(static_cast<FixedRow*>(record)->IsEdited());
  // The drag had moved the sketch's vertex to (4, 6). After the refusal it must be back at (10,
  // 10), or the user would see a shape the record does not have.
  EXPECT_EQ(PartOfSketch(sketch, 0), (Ring{{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
}

struct CountingListener : KySketchListener {
  int count = 0;
  bool SketchChanged() override { return ++count, true; }
};

TEST(SketchListener, ASketchReportsToTheListenerItStartedWithAndAGoneListenerIsCleared) {
  CountingListener first, second;
  // The listener pointer is global to the test program, so it is saved here and put back at the
  // end for other tests.
  KySketchListener* before = g_SketchListener;
  SetSketchListener(&first);
  KyViewTransform view(0, 0, 200, 200, 0, 0, 100, 100);
  view.SetExtentMin(0, 0);
  view.SetExtentMax(100, 100);
  KyPolylineSketch sketch(&view, nullptr);
  SetSketchListener(&second);  // another controller made later
  // The sketch is called directly, without a window: two releases place vertices and Click
  // finishes. Just the finish reports, hence a count of 1.
  sketch.MouseUp(10, 10, false, false, 1, 0);
  sketch.MouseMove(40, 40, false, false);
  sketch.MouseUp(40, 40, false, false, 1, 0);
  sketch.Click(40, 40, false, false);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 0);
  ClearSketchListener(&first);
  EXPECT_EQ(g_SketchListener, &second) << "only the listener's own pointer is cleared";
  ClearSketchListener(&second);
  EXPECT_EQ(g_SketchListener, nullptr);
  SetSketchListener(before);
}

}  // namespace
