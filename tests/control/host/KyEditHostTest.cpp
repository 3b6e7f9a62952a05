// Editing as a host drives it, only through IEdit on the registered control:
// target layer, sketches, rows added, removed and changed, undo and redo with
// the events, snap settings and a layer's edit state; and the Edit object
// once its control is gone.
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

constexpr unsigned kWhite = 0xFFFFFF;

class KyEditHostTest : public KyMapHostTest {
 protected:
  // Two squares, FID 0 at (0..10, 0..10) and FID 1 at (20..30, 0..10).
  void HostParcels() {
    Host();
    ASSERT_TRUE(AddLayer("parcels", WritePolygons(strTemp_ + "/parcels", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                                                          {{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}}})));
    ASSERT_EQ(map_->get_Edit(&edit_), S_OK);
    ASSERT_TRUE(edit_);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(edit_->SetTargetLayer(Text("parcels").Get(), &ok), S_OK);
    ASSERT_EQ(ok, VARIANT_TRUE);
    // Room for a third square at (40..50) to the right.
    CComPtr<IExtent> extent;
    ASSERT_EQ(extent.CoCreateInstance(u"KyMap.Extent"), S_OK);
    extent->put_MinX(-5);
    extent->put_MinY(-20);
    extent->put_MaxX(55);
    extent->put_MaxY(30);
    ASSERT_EQ(map_->put_MapExtent(extent), S_OK);
  }
  // Is the map point drawn in a fresh picture?
  bool Drawn(double x, double y) {
    EXPECT_TRUE(UpdateAndWait());
    const KyRgbaImage picture = Save(strTemp_ + "/edit.png");
    CComPtr<ICoordinate> pixel;
    EXPECT_EQ(map_->MapCoordToScreen(x, y, &pixel), S_OK);
    double px = 0, py = 0;
    pixel->get_X(&px);
    pixel->get_Y(&py);
    return PixelAt(picture, static_cast<int>(px), static_cast<int>(py)) != kWhite;
  }
  bool Edited() {
    VARIANT_BOOL edited = VARIANT_FALSE;
    EXPECT_EQ(edit_->IsLayerEdited(Text("parcels").Get(), &edited), S_OK);
    return edited == VARIANT_TRUE;
  }
  std::vector<LONG> Selected() {
    CComPtr<IValueList> rows;
    EXPECT_EQ(edit_->GetSelectedRows(&rows), S_OK);
    std::vector<LONG> fids;
    LONG n = 0;
    if (!rows || FAILED(rows->get_Count(&n))) return fids;
    for (LONG i = 0; i < n; ++i) {
      LONG fid = -1;
      rows->GetValueAsInteger(i, &fid);
      fids.push_back(fid);
    }
    return fids;
  }
  // The editing events since the last call, in order.
  std::vector<DISPID> EditEvents() {
    EXPECT_TRUE(PumpQueued());
    std::vector<DISPID> ids;
    for (const Event& e : pSink_->events)
      if (e.dispid >= Ev::OnEditSelectionChanged && e.dispid <= Ev::OnEditModifiedRows) ids.push_back(e.dispid);
    pSink_->events.clear();
    return ids;
  }
  CComPtr<IGraphicElement> Square(double x0) {
    CComPtr<ICoordinateList> ring;
    EXPECT_EQ(ring.CoCreateInstance(u"KyMap.CoordinateList"), S_OK);
    for (auto [x, y] : Ring{{x0, 0}, {x0, 10}, {x0 + 10, 10}, {x0 + 10, 0}}) ring->Add(x, y);
    CComPtr<ICoordinateListCollection> rings;
    EXPECT_EQ(rings.CoCreateInstance(u"KyMap.CoordinateListCollection"), S_OK);
    rings->Add(ring);
    CComPtr<IPolygonGraphicElement> polygon;
    EXPECT_EQ(polygon.CoCreateInstance(u"KyMap.PolygonGraphicElement"), S_OK);
    VARIANT_BOOL set = VARIANT_FALSE;
    EXPECT_EQ(polygon->SetPolygonList(rings, &set), S_OK);
    EXPECT_EQ(set, VARIANT_TRUE);
    CComPtr<IGraphicElement> common;
    EXPECT_EQ(polygon.QueryInterface(&common), S_OK);
    return common;
  }

  CComPtr<IEdit> edit_;
};

}  // namespace

TEST_F(KyEditHostTest, AnEditingSessionThroughEditAlone) {
  HostParcels();
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(Edited());
  pSink_->events.clear();

  // A sketch for a new row, dropped again.
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(edit_->AddNewRowByMouse(KyPolygon, 50, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(edit_->IsSketching(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(edit_->CancelSketch(), S_OK);
  ASSERT_EQ(edit_->IsSketching(&ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // A row from a graphic element: a copy goes in, the element stays the client's.
  CComPtr<IGraphicElement> square = Square(40);
  ASSERT_EQ(edit_->AddRow(7, square, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditAddedRow}));
  EXPECT_TRUE(Drawn(45, 5));
  EXPECT_TRUE(Edited());
  LONG type = -1;
  ASSERT_EQ(square->get_GraphicType(&type), S_OK);  // still usable
  EXPECT_EQ(type, 2);
  // Refusals: the FID taken, no element, a point on a polygon layer.
  CComPtr<IPointGraphicElement> point;
  ASSERT_EQ(point.CoCreateInstance(u"KyMap.PointGraphicElement"), S_OK);
  CComPtr<IGraphicElement> pointCommon;
  ASSERT_EQ(point.QueryInterface(&pointCommon), S_OK);
  for (auto [fid, element] : std::vector<std::pair<LONG, IGraphicElement*>>{{7, square}, {8, nullptr}, {9, pointCommon}}) {
    ASSERT_EQ(edit_->AddRow(fid, element, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << fid;
  }

  // A removal, undone and redone.
  ASSERT_EQ(edit_->RemoveRow(1, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(EditEvents(), std::vector<DISPID>{Ev::OnEditDeletedRows});
  EXPECT_FALSE(Drawn(25, 5));
  ASSERT_EQ(edit_->Undo(), S_OK);
  EXPECT_TRUE(Drawn(25, 5));
  // The row back is the selection.
  EXPECT_EQ(EditEvents(), (std::vector<DISPID>{Ev::OnEditSelectionChanging, Ev::OnEditSelectionChanged}));
  EXPECT_EQ(Selected(), std::vector<LONG>{1});
  ASSERT_EQ(edit_->Redo(), S_OK);
  EXPECT_FALSE(Drawn(25, 5));
  ASSERT_EQ(edit_->Undo(), S_OK);
  ASSERT_EQ(edit_->Undo(), S_OK);  // and the added row
  EXPECT_TRUE(Drawn(25, 5));
  EXPECT_FALSE(Drawn(45, 5));

  // An attribute change.
  EditEvents();
  ASSERT_EQ(edit_->ModifyAttribute(0, 0, Text("renamed").Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(EditEvents(), std::vector<DISPID>{Ev::OnEditModifiedRows});
  ASSERT_EQ(edit_->ModifyAttribute(99, 0, Text("x").Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(edit_->ClearEditHistory(), S_OK);
  ASSERT_EQ(edit_->Undo(), S_OK);  // nothing left to undo
  EXPECT_TRUE(Drawn(25, 5));
}

TEST_F(KyEditHostTest, EditStateOfALayer) {
  HostParcels();
  // An attribute change marks the layer until its state is cleared.
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(edit_->ModifyAttribute(0, 0, Text("renamed").Get(), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  EXPECT_TRUE(Edited());
  ASSERT_EQ(edit_->ClearEditState(Text("parcels").Get()), S_OK);
  EXPECT_FALSE(Edited());
  // A removed feature stays removed, and the layer edited.
  ASSERT_EQ(edit_->RemoveRow(0, &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  EXPECT_TRUE(Edited());
  ASSERT_EQ(edit_->ClearEditState(Text("parcels").Get()), S_OK);
  EXPECT_TRUE(Edited());
  EXPECT_FALSE(Drawn(5, 5));
  EXPECT_TRUE(Drawn(25, 5));
  // Unknown names, and layers of another kind, are not edited and clear nothing.
  CComPtr<ILayers> layers = GetLayers();
  ASSERT_EQ(layers->AddGraphicLayer(Text("marks").Get(), Text("").Get(), &ok), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) > 1; }));
  for (const char* name : {"nowhere", "marks"}) {
    ASSERT_EQ(edit_->IsLayerEdited(Text(name).Get(), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << name;
    EXPECT_EQ(edit_->ClearEditState(Text(name).Get()), S_OK);
  }
}

TEST_F(KyEditHostTest, SnapSettingsAndSwitches) {
  HostParcels();
  VARIANT_BOOL ok = VARIANT_TRUE;
  for (const char* name : {"nowhere", ""}) {
    ASSERT_EQ(edit_->SetTargetLayer(Text(name).Get(), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << name;
    ASSERT_EQ(edit_->AddSnapLayer(Text(name).Get(), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << name;
  }
  EXPECT_EQ(edit_->SetTargetLayer(nullptr, &ok), S_OK);  // a null name is the empty one
  EXPECT_EQ(ok, VARIANT_FALSE);

  const KyTestBstr name(u"parcels");
  ASSERT_EQ(edit_->AddSnapLayer(name.Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(edit_->IsSnapLayer(name.Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // Switches go on only for VARIANT_TRUE.
  struct Case {
    VARIANT_BOOL given;
    VARIANT_BOOL read;
  };
  for (const Case c : {Case{VARIANT_TRUE, VARIANT_TRUE}, Case{1, VARIANT_FALSE}, Case{VARIANT_TRUE, VARIANT_TRUE},
                       Case{VARIANT_FALSE, VARIANT_FALSE}}) {
    ASSERT_EQ(edit_->SetVertexSnapEnable(name.Get(), c.given), S_OK);
    ASSERT_EQ(edit_->IsVertexSnapEnable(name.Get(), &ok), S_OK);
    EXPECT_EQ(ok, c.read) << c.given;
    ASSERT_EQ(edit_->SetEdgeSnapEnable(name.Get(), c.given), S_OK);
    ASSERT_EQ(edit_->IsEdgeSnapEnable(name.Get(), &ok), S_OK);
    EXPECT_EQ(ok, c.read) << c.given;
    ASSERT_EQ(edit_->put_AllowDeleteByKeyboard(c.given), S_OK);
    ASSERT_EQ(edit_->get_AllowDeleteByKeyboard(&ok), S_OK);
    EXPECT_EQ(ok, c.read) << c.given;
  }
  ASSERT_EQ(edit_->RemoveSnapLayer(name.Get()), S_OK);
  ASSERT_EQ(edit_->IsSnapLayer(name.Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(edit_->AddSnapLayer(name.Get(), &ok), S_OK);
  ASSERT_EQ(edit_->RemoveAllSnapLayers(), S_OK);
  ASSERT_EQ(edit_->IsSnapLayer(name.Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(KyEditHostTest, AnEditWithoutItsControlIsNotConnected) {
  CComPtr<IEdit> own;
  ASSERT_EQ(own.CoCreateInstance(u"KyMap.Edit"), S_OK);
  HostParcels();
  CComPtr<IExtensions> extensions;
  ASSERT_EQ(map_->get_Extensions(&extensions), S_OK);
  Close();
  for (IEdit* edit : {own.Get(), edit_.Get()}) {
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(edit->SetTargetLayer(Text("parcels").Get(), &ok), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(edit->Undo(), CO_E_OBJNOTCONNECTED);
    CComPtr<IValueList> rows;
    EXPECT_EQ(edit->GetSelectedRows(&rows), CO_E_OBJNOTCONNECTED);
    EXPECT_FALSE(rows);
  }
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(extensions->Register(Text("x").Get(), Text("KyMap.KyExtension").Get(), &ok), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

}  // namespace kyhost
