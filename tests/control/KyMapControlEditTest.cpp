// Editing through the hosted map control in edit mode, driven by mouse and key
// input as a display delivers it, on real shapefile layers: selection by click
// and by box, dragging rows, drawing new rows, deletion by key, undo and redo,
// snapping to another layer's vertex, the edit events in order and only after
// the change, and the saved shapefile holding the edits.
#include <shapefil.h>

#include <string>
#include <vector>

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/data/KyShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/EditControl.h"
#include "engine/edit/KyEditHistory.h"
#include "engine/edit/KyEditSelection.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/render/RendererControl.h"
#include "engine/sketch/KySketch.h"
#include "platform/window/KyWindowSurface.h"
#include "tests/control/KyMapControlFixture.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace kytest {
namespace {

using Ring = std::vector<std::pair<double, double>>;

// Hosts the map control in edit mode over two small shapefiles and turns map coordinates into
// mouse input, so a test can act at a map point and then compare rows, selection, undo history and
// events. SetUp writes the files, fixes the view scale, makes "parcels" the target layer and
// clears the recorded events. Some edit events are posted, so a test often has to call WaitFor
// before it looks at the outcome.
class MapControlEditTest : public MapControlTest {
 protected:
  void SetUp() override {
    MapControlTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the
    // set-up would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    parcels_ = dir_.Path() + "/parcels";
    // The three squares get row ids 0, 1 and 2 in this order, at x 0..10, 20..30 and 40..50. The
    // tests rely on these ids, and on 3 being free for a new row.
    ASSERT_TRUE(WriteShapefile(parcels_, SHPT_POLYGON, {{"NAME", FTString, 12, 0}},
                               {{{Square(0)}, {"west"}}, {{Square(20)}, {"middle"}}, {{Square(40)}, {"east"}}}));
    const std::string poles = dir_.Path() + "/poles";
    ASSERT_TRUE(
        WriteShapefile(poles, SHPT_POINT, {{"ID", FTInteger, 4, 0}}, {{{{{15, 20}}}, {"1"}}, {{{{35, 20}}}, {"2"}}}));
    Host();
    PumpPastResize();
    ASSERT_TRUE(AddShapeLayer("parcels", parcels_ + ".shp"));
    ASSERT_TRUE(AddShapeLayer("poles", poles + ".shp"));
    // 400 by 300 pixels over x -20..80: 4 pixels per map unit.
    pControl_->GetRendererControl()->SetMapExtent(-20, -30, 80, 45);
    ASSERT_TRUE(UpdateAndWait());
    ASSERT_EQ(pControl_->put_MouseMode(KyEditMode), S_OK);
    Edit()->SetTargetLayer(Layer("parcels"));
    // The injected keys, VK_DELETE and VK_SHIFT, are meant for the control, so it takes the focus
    // before a test begins.
    SetFocus(hControl_);
    Pump(20);
    // Drops the events raised by loading and drawing, so a test's counts and sequences start from
    // nothing.
    pSink_->events.clear();
  }

  // A closed ring of side 10 whose first vertex is repeated at the end. It runs clockwise with y
  // upwards, the order shapefiles use for outer rings, and PartOf results are compared with it
  // vertex by vertex.
  static Ring Square(double x) { return {{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}, {x, 0}}; }

  EditControl* Edit() const { return pControl_->GetEditControl(); }
  KyLayer* Layer(const char* name) const { return pControl_->GetLayerControl()->FindLayer(name); }
  // The named layer must exist, as the result of Layer is used unchecked.
  KyObjectSet* Set(const char* name = "parcels") const { return Layer(name)->GetAccess()->GetObjectSet(); }
  // Gives null both when the id is unknown and when the object found is not a KyShapeRow. A
  // deleted row is still found here, with IsDeleted set.
  KyShapeRow* Row(std::uint32_t fid, const char* name = "parcels") const {
    return dynamic_cast<KyShapeRow*>(Set(name)->Find(fid));
  }
  // Reads the attribute rows of "parcels" only, whichever layer is the current target. The
  // static_cast holds because that layer was loaded from a shapefile.
  KyAttributeRowStore* Store() const {
    return static_cast<KyShapeMapAccess*>(Layer("parcels")->GetAccess())->GetAttributeTable()->GetRowStore();
  }
  // Copies the vertices between Load and Unload, so the row is not left loaded by the check. A
  // missing row or a failed load gives an empty ring, which then fails the comparison with the
  // expected one.
  Ring PartOf(std::uint32_t fid, int part = 0) const {
    Ring out;
    KyShapeRow* row = Row(fid);
    if (!row || !row->Load()) return out;
    for (int i = 0; i < row->GetVertexCountFromPart(part); ++i) {
      KyPoint2D p{0, 0};
      row->GetVertexFromPart(part, i, &p);
      out.emplace_back(p.x, p.y);
    }
    row->Unload();
    return out;
  }
  // The ids come in the selection's own iteration order, which the tests expect to be ascending:
  // clicking row 2 and then row 0 gives {0, 2}.
  std::vector<std::int32_t> Selected() const {
    std::vector<std::int32_t> out;
    KyEditSelection::Iterator it;
    Edit()->GetSelection()->First(&it);
    std::int32_t fid;
    while (Edit()->GetSelection()->Next(&it, &fid)) out.push_back(fid);
    return out;
  }
  // The edit events heard, in order.
  std::vector<DISPID> EditEvents() const {
    std::vector<DISPID> out;
    // Picks edit events by id range, so it depends on the edit events' dispids lying between these
    // two, both included. Other events, such as drawing ones, are left out.
    for (const Event& e : pSink_->events)
      if (e.dispid >= Ev::OnEditSelectionChanged && e.dispid <= Ev::OnEditModifiedRows) out.push_back(e.dispid);
    return out;
  }

  // Input at map points; the pixels are those of the control's view.
  POINT Pixel(double x, double y) const {
    // At 4 pixels per map unit whole map coordinates fall on whole pixels, which is why the tests
    // can compare resulting coordinates exactly.
    POINT p;
    pControl_->GetView()->WorldToScreen(x, y, &p.x, &p.y);
    return p;
  }
  void At(UINT msg, double x, double y) {
    const POINT p = Pixel(x, y);
    Mouse(msg, p.x, p.y);
  }
  void Click(double x, double y) {
    At(WM_MOUSEMOVE, x, y);
    At(WM_LBUTTONDOWN, x, y);
    At(WM_LBUTTONUP, x, y);
    Pump(kDoubleClickGapMs);  // the next press here is a press of its own
  }
  // Sends both presses without the wait that Click ends with, so that they count as one
  // double-click. This is how the tests finish a drawn polygon.
  void DoubleClick(double x, double y) {
    At(WM_MOUSEMOVE, x, y);
    for (int i = 0; i < 2; ++i) {
      At(WM_LBUTTONDOWN, x, y);
      At(WM_LBUTTONUP, x, y);
    }
  }
  // Moves twice with the button down, to the midpoint and then to the end, so the control sees a
  // drag under way before the final position. It adds no wait of its own; where the resulting
  // event is posted, the caller follows with WaitFor.
  void DragMap(double x0, double y0, double x1, double y1) {
    At(WM_MOUSEMOVE, x0, y0);
    At(WM_LBUTTONDOWN, x0, y0);
    At(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
    At(WM_MOUSEMOVE, x1, y1);
    At(WM_LBUTTONUP, x1, y1);
  }
  void Key(int vk) {
    KyInjectKey(vk, true);
    KyInjectKey(vk, false);
    Pump(20);
  }
  // Pumps until the posted edit event arrives.
  bool WaitFor(DISPID id) {
    return PumpUntil([&] { return pSink_->Count(id) > 0; });
  }

  // Must be longer than the double-click time in force, or two Clicks at one place would merge.
  // Every Click costs a test this long.
  static constexpr DWORD kDoubleClickGapMs = 550;
  // Being a member, it is destroyed only after TearDown has run, so the files stay in place while
  // the control still exists.
  TempFolder dir_;
  std::string parcels_;
};

TEST_F(MapControlEditTest, AClickSelectsARowWithItsSketchABoxSelectsSeveralAndEmptyMapClearsThem) {
  Click(5, 5);
  EXPECT_EQ(Selected(), std::vector<std::int32_t>{0});
  ASSERT_NE(Edit()->GetSketch(), nullptr);
  EXPECT_EQ(Edit()->GetSketch()->GetEditTarget(), Set()->Find(0));
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditSelectionChanged}));

  pSink_->events.clear();
  // The box spans x -5..20 and the middle square starts at x = 20.
  DragMap(-5, -5, 20, 10);  // touches the middle square only at its left edge: selected too
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(Edit()->GetSketch(), nullptr) << "several rows have no sketch";
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditSelectionChanged}));

  pSink_->events.clear();
  // The squares end at y = 10, so a click at y = 30 hits no row and clears the selection.
  Click(5, 30);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditSelectionChanged}));
  pSink_->events.clear();
  Click(7, 30);
  // The "changing" event is heard even when the click alters nothing, while the "changed" event
  // needs a real difference.
  EXPECT_EQ(EditEvents(), std::vector<DISPID>{Ev::OnEditSelectionChanging}) << "nothing was selected";
}

TEST_F(MapControlEditTest, ShiftClicksToggleRowsAndAShiftBoxKeepsTheEarlierSelection) {
  Click(5, 5);
  // The key stays down until it is released at the end of the test, so the clicks and the box
  // below are all made with shift.
  KyInjectKey(VK_SHIFT, true);
  Click(5, 5);
  EXPECT_TRUE(Selected().empty()) << "a shift-click on the selected row removes it";
  Click(45, 5);
  Click(5, 5);
  // Row 2 was clicked before row 0, yet the ids are expected in ascending order.
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 2}));
  // Covers x 15..35, which holds only the middle square. Rows 0 and 2 can be in the result only
  // because shift kept them.
  DragMap(15, -5, 35, 15);
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1, 2}));
  // With several rows selected a press on one starts a drag; released where
  // it was pressed, it moves and selects nothing.
  pSink_->events.clear();
  Click(25, 5);
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_TRUE(EditEvents().empty());
  // A drag of no distance must not leave an undo step that would do nothing.
  EXPECT_EQ(Edit()->GetHistory()->GetCount(), 0u);
  // The injected key state would otherwise outlast the clicks that need it.
  KyInjectKey(VK_SHIFT, false);
  Pump(20);
}

TEST_F(MapControlEditTest, AHandlerThatRedrawsAndWaitsDuringAnEditEventDoesNotHang) {
  // Were an event sent while the edit lock is held, the rendering thread's
  // present would wait for the lock and the handler's wait for the renderer.
  int handled = 0;
  // Runs inside the control's event call, so Update and WaitForAllDrawing have to finish before
  // the edit code can go on.
  pSink_->onEvent = [&](const Event& e) {
    if (e.dispid != Ev::OnEditSelectionChanging && e.dispid != Ev::OnEditSelectionChanged) return;
    pControl_->Update();
    pControl_->WaitForAllDrawing();
    ++handled;
  };
  Click(5, 5);
  // The new row is later looked up under id 3, the number passed here and the first one after rows
  // 0 to 2.
  ASSERT_TRUE(Edit()->AddNewRowByMouse(2, 3));
  Click(0, 20);
  Click(10, 20);
  At(WM_MOUSEMOVE, 10, 30);
  DoubleClick(10, 30);
  ASSERT_TRUE(WaitFor(Ev::OnEditAddedRow));
  Edit()->Undo();
  Edit()->Redo();
  // The handler holds references to locals of this test, so it must be gone before they are, since
  // closing the control may still raise events.
  pSink_->onEvent = nullptr;
  // The first click alone gives two events, so five or more shows that the handler also ran and
  // returned during the later steps.
  EXPECT_GE(handled, 5);
  EXPECT_NE(Set()->Find(3), nullptr);
}

TEST_F(MapControlEditTest, DraggingTwoSelectedRowsMovesBothInOneUndoStepAndTellsOnceAfterTheMove) {
  // The box covers x -5..35 and so takes the squares at 0..10 and 20..30, but not the one starting
  // at 40.
  DragMap(-5, -5, 35, 15);
  ASSERT_EQ(Selected(), (std::vector<std::int32_t>{0, 1}));
  pSink_->events.clear();
  float xminAtEvent = 0;
  pSink_->onEvent = [&](const Event& e) {
    // Samples the row's extent while the event is being delivered. A look after DragMap could not
    // tell whether the event came before or after the move.
    if (e.dispid == Ev::OnEditModifiedRows) xminAtEvent = Row(0)->GetExtent()->xmin;
  };
  // Pressed inside row 0, which is already selected, so this moves the selection instead of
  // drawing a box. The shift is 40 pixels, exactly 10 map units, taking the squares from 0 and 20
  // to 10 and 30.
  DragMap(5, 5, 15, 5);
  pSink_->onEvent = nullptr;
  EXPECT_EQ(EditEvents(), std::vector<DISPID>{Ev::OnEditModifiedRows});
  EXPECT_EQ(xminAtEvent, 10.0f) << "the event comes after the move";
  EXPECT_EQ(PartOf(0), Square(10));
  EXPECT_EQ(PartOf(1), Square(30));
  EXPECT_EQ(Edit()->GetSelection()->Find(1)->bounds.xmin, 30.0f) << "the marks follow the rows";
  EXPECT_EQ(Edit()->GetHistory()->GetCount(), 1u);

  // One Undo has to put back both rows, as the two moves share a single history entry.
  Edit()->Undo();
  EXPECT_EQ(PartOf(0), Square(0));
  EXPECT_EQ(PartOf(1), Square(20));
  Edit()->Redo();
  EXPECT_EQ(PartOf(1), Square(30));
}

TEST_F(MapControlEditTest, APolygonDrawnWithTheMouseIsAddedBeforeItsEventAndUndoneAndRedone) {
  ASSERT_TRUE(Edit()->AddNewRowByMouse(2, 3));
  bool presentAtEvent = false;
  pSink_->onEvent = [&](const Event& e) {
    if (e.dispid == Ev::OnEditAddedRow) presentAtEvent = Set()->Find(3) != nullptr;
  };
  Click(0, 20);
  Click(10, 20);
  At(WM_MOUSEMOVE, 10, 30);
  // Both presses of the double-click fall on (10, 30), but the finished ring holds that vertex
  // only once, followed by the first vertex again to close it.
  DoubleClick(10, 30);
  ASSERT_TRUE(WaitFor(Ev::OnEditAddedRow));
  pSink_->onEvent = nullptr;
  EXPECT_TRUE(presentAtEvent);
  EXPECT_EQ(PartOf(3), (Ring{{0, 20}, {10, 20}, {10, 30}, {0, 20}}));
  // Adding a shape must also create its attribute row under the same id, with the NAME field
  // empty. Undo and Redo then have to remove and restore the two together.
  ASSERT_NE(Store()->FindRow(3), nullptr);
  EXPECT_EQ(Store()->FindRow(3)->GetValueAsString(0), "");
  EXPECT_FALSE(Edit()->IsSketching());

  pSink_->events.clear();
  Edit()->Undo();
  EXPECT_EQ(Set()->Find(3), nullptr);
  EXPECT_EQ(Store()->FindRow(3), nullptr);
  EXPECT_TRUE(Selected().empty());
  Edit()->Redo();
  EXPECT_NE(Set()->Find(3), nullptr);
  EXPECT_NE(Store()->FindRow(3), nullptr);
  EXPECT_EQ(Selected(), std::vector<std::int32_t>{3});
  ASSERT_NE(Edit()->GetSketch(), nullptr) << "the one row selected again can be edited and deleted";
  // The list was cleared before Undo, so this single pair is what Undo and Redo raise between
  // them.
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditSelectionChanged}));
}

TEST_F(MapControlEditTest, APointClickedOnAPointLayerBecomesAPointRecord) {
  ASSERT_TRUE(Edit()->SetTargetLayer(Layer("poles")));
  // The layer holds the poles 0 and 1, so the new point is expected under id 2.
  ASSERT_TRUE(Edit()->AddNewRowByMouse(0, 2));
  Click(25, 25);
  ASSERT_TRUE(WaitFor(Ev::OnEditAddedRow));
  KyShapeRow* row = Row(2, "poles");
  ASSERT_NE(row, nullptr);
  KyPoint2D p{0, 0};
  row->GetVertex(0, &p);
  EXPECT_EQ(p.x, 25);
  EXPECT_EQ(p.y, 25);
  // A polygon among points is refused.
  ASSERT_TRUE(Edit()->AddNewRowByMouse(2, 3));
  Click(0, 20);
  Click(10, 20);
  At(WM_MOUSEMOVE, 10, 30);
  DoubleClick(10, 30);
  // A refusal raises no event to wait for, so this gives a wrongly posted one time to arrive
  // before the checks.
  Pump(50);
  EXPECT_EQ(Set("poles")->Find(3), nullptr);
  // The one event is that of the point added earlier, as the list was not cleared in between.
  EXPECT_EQ(pSink_->Count(Ev::OnEditAddedRow), 1);
}

TEST_F(MapControlEditTest, DeleteRemovesTheSelectedRowAfterItsEventsOrOnlyAsksWhenDeletingByKeyIsOff) {
  Click(45, 5);
  ASSERT_EQ(Selected(), std::vector<std::int32_t>{2});
  Edit()->SetAllowDeleteByKeyboard(false);
  pSink_->events.clear();
  Key(VK_DELETE);
  // With deletion by key switched off the request is still announced, but the row stays and no
  // further edit event follows.
  EXPECT_EQ(EditEvents(), std::vector<DISPID>{Ev::OnEditBeforeDeleteRows});
  EXPECT_FALSE(Row(2)->IsDeleted());

  Edit()->SetAllowDeleteByKeyboard(true);
  pSink_->events.clear();
  bool deletedAtEvent = false;
  pSink_->onEvent = [&](const Event& e) {
    // The row object remains in the set after deletion and is only flagged, so it can still be
    // asked here. Its attribute row, in contrast, is gone from the store.
    if (e.dispid == Ev::OnEditDeletedRows) deletedAtEvent = Row(2)->IsDeleted();
  };
  Key(VK_DELETE);
  pSink_->onEvent = nullptr;
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditBeforeDeleteRows, Ev::OnEditSelectionChanging,
                                               Ev::OnEditDeletedRows, Ev::OnEditSelectionChanged}));
  EXPECT_TRUE(deletedAtEvent);
  EXPECT_EQ(Store()->FindRow(2), nullptr);
  EXPECT_FALSE(Edit()->IsSketching());

  // Undo must clear the flag and also bring back the attribute row with its old value, "east".
  Edit()->Undo();
  EXPECT_FALSE(Row(2)->IsDeleted());
  ASSERT_NE(Store()->FindRow(2), nullptr);
  EXPECT_EQ(Store()->FindRow(2)->GetValueAsString(0), "east");
  Edit()->Redo();
  EXPECT_TRUE(Row(2)->IsDeleted());
}

TEST_F(MapControlEditTest, AVertexDraggedNearAnotherLayersPointSnapsOntoItAndTheRingStaysClosed) {
  ASSERT_TRUE(Edit()->AddSnapLayer(Layer("poles")));
  Click(5, 5);
  ASSERT_NE(Edit()->GetSketch(), nullptr);
  pSink_->events.clear();
  // The release point misses the pole by 0.5 and 0.25 map units, which is 2 pixels across and 1
  // down.
  DragMap(0, 0, 14.5, 19.75);  // within 3 pixels of the pole at (15, 20)
  ASSERT_TRUE(WaitFor(Ev::OnEditModifiedRows));
  // The corner at (0, 0) is both the first and the last vertex of the ring, so both must land on
  // the pole, and one Undo must return both.
  EXPECT_EQ(PartOf(0), (Ring{{15, 20}, {0, 10}, {10, 10}, {10, 0}, {15, 20}}));
  Edit()->Undo();
  EXPECT_EQ(PartOf(0), Square(0));
}

TEST_F(MapControlEditTest, TheSnapCrossIsRedOnAVertexAndBlueOnAnEdgeFramedInWhite) {
  ASSERT_TRUE(Edit()->AddSnapLayer(Layer("poles")));
  ASSERT_TRUE(Edit()->AddSnapLayer(Layer("parcels")));
  // With only edge snapping left on for parcels, the second case cannot be answered by one of the
  // square's corners.
  Edit()->SetVertexSnapEnable("parcels", false);
  Edit()->SetEdgeSnapEnable("parcels", true);
  auto surface = KyGetWindowSurface(hControl_);
  struct Case {
    const char* what;
    double hoverX, hoverY, snapX, snapY;
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    COLORREF inner;
  } cases[] = {{"vertex of a pole", 15.5, 19.75, 15, 20, 0x0000FF}, {"top edge of a parcel", 5, 10.5, 5, 10, 0xFF0000}};
  for (const Case& c : cases) {
    // The second hover point lies 2 pixels above the edge y = 10, so the cross is expected
    // straight below it at (5, 10).
    At(WM_MOUSEMOVE, c.hoverX, c.hoverY);
    const POINT p = Pixel(c.snapX, c.snapY);
    // The cross appears some time after the move, so the first pixel is polled for. Once it has
    // its colour, the others are read directly.
    EXPECT_TRUE(PumpUntil([&] { return surface->GetPixel(p.x + 5, p.y) == c.inner; })) << c.what;
    EXPECT_EQ(surface->GetPixel(p.x, p.y + 5), c.inner) << c.what;
    // One pixel below the horizontal arm, where the frame must show. The next check looks one
    // pixel to the left of the vertical arm, near its top.
    EXPECT_EQ(surface->GetPixel(p.x + 5, p.y + 1), 0xFFFFFFu) << c.what << ": the white frame";
    EXPECT_EQ(surface->GetPixel(p.x - 1, p.y - 7), 0xFFFFFFu) << c.what;
  }
}

TEST_F(MapControlEditTest, TheSavedShapefileHoldsTheEdits) {
  Click(25, 5);
  DragMap(30, 10, 32, 12);  // a corner of the middle square
  ASSERT_TRUE(WaitFor(Ev::OnEditModifiedRows));
  // Changes field 0, NAME, of row 1, the same row whose corner was just dragged, so its saved
  // record must carry both kinds of edit.
  ASSERT_TRUE(Edit()->ModifyAttribute(1, 0, "moved"));
  ASSERT_TRUE(Edit()->RemoveRow(0));

  CComPtr<ILayers> layers;
  ASSERT_EQ(pControl_->get_Layers(&layers), S_OK);
  CComPtr<IShapeMapLayer> layer;
  BSTR name = SysAllocString(u"parcels");
  ASSERT_EQ(layers->GetLayerAsShapeMap(name, &layer), S_OK);
  SysFreeString(name);
  ASSERT_TRUE(layer);
  const std::string saved = dir_.Path() + "/saved.shp";
  // Widens the path byte by byte, which is correct for ASCII characters only.
  const std::u16string path(saved.begin(), saved.end());
  BSTR file = SysAllocString(path.c_str());
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(layer->SaveToEsriShpFile(file, &ok), S_OK);
  SysFreeString(file);
  ASSERT_EQ(ok, VARIANT_TRUE);
  EXPECT_FALSE(Edit()->IsSketching()) << "the layer's records were read anew";
  // Saving also empties the undo history, so the edits made before it can no longer be undone.
  EXPECT_EQ(Edit()->GetHistory()->GetCount(), 0u);

  SHPHandle shp = SHPOpen(saved.c_str(), "rb");
  DBFHandle dbf = DBFOpen((dir_.Path() + "/saved.dbf").c_str(), "rb");
  ASSERT_TRUE(shp && dbf);
  int count = 0;
  SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
  ASSERT_EQ(count, 2) << "the removed row is left out";
  // Leaving out row 0 moves the others up: row 1 is saved as record 0 and row 2 as record 1, in
  // both the .shp and the .dbf file.
  SHPObject* middle = SHPReadObject(shp, 0);
  ASSERT_NE(middle, nullptr);
  bool found = false;
  // Looks for the corner at any position, so the test does not depend on which vertex the saved
  // ring starts with.
  for (int i = 0; i < middle->nVertices; ++i) found = found || (middle->padfX[i] == 32 && middle->padfY[i] == 12);
  EXPECT_TRUE(found) << "the dragged corner";
  EXPECT_EQ(middle->padfX[0], middle->padfX[middle->nVertices - 1]);
  SHPDestroyObject(middle);
  EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 0), "moved");
  EXPECT_STREQ(DBFReadStringAttribute(dbf, 1, 0), "east");
  SHPClose(shp);
  DBFClose(dbf);
}

TEST_F(MapControlEditTest, ARemovedLayerLeavesNoTargetOrSnapLayerBehind) {
  ASSERT_TRUE(Edit()->AddSnapLayer(Layer("poles")));
  // Selects a row and so opens a sketch on it, which gives the removal of the layer something to
  // clean up besides the target and the snap layer.
  Click(5, 5);
  pControl_->GetLayerControl()->RemoveLayer("parcels");
  pControl_->GetLayerControl()->RemoveLayer("poles");
  EXPECT_EQ(Edit()->GetTargetLayer(), nullptr);
  EXPECT_FALSE(Edit()->IsSnapLayer("poles"));
  EXPECT_FALSE(Edit()->IsSketching());
  Click(5, 5);  // nothing to select, nothing dangling
  // With no target layer left there is nowhere to add a row, so drawing must be refused at the
  // start.
  EXPECT_FALSE(Edit()->AddNewRowByMouse(2, 9));
}

}  // namespace
}  // namespace kytest
