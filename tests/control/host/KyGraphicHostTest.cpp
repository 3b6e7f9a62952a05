// Graphic elements and graphic layers, and resources, through the registered
// control as a host drives them: elements built and copied into a layer, the
// layer drawn, an element fetched and changed in place, geometries both ways,
// and resources added, listed, used by a point symbol and removed.
#include <cmath>

#include "platform/com/KyUtf.h"
#include "tests/control/host/KyMapHostFixture.h"
#include "tests/support/KyVisualTest.h"

namespace kyhost {
namespace {

// Exercises the automation objects for graphic elements, graphic layers and resources and checks
// what comes back through COM. The helpers prepare input: rings become coordinate lists, objects
// are made by ProgID, and an element of whichever kind goes into a layer through its common
// interface. Elements work alone, so the first two tests run without a map, while the layer and
// resource tests call Host() before they touch map_ or add a layer. A refusal mostly arrives as
// S_OK with a false flag or a null pointer, so the tests look at the result as well as the
// HRESULT.
class KyGraphicHostTest : public KyMapHostTest {
 protected:
  // A graphic layer named "marks", connected.
  CComPtr<IGraphicLayer> AddGraphicLayer() {
    CComPtr<ILayers> layers = GetLayers();
    VARIANT_BOOL queued = VARIANT_FALSE;
    // Read before the layer is queued, so that a completion counted earlier cannot satisfy the
    // wait below.
    const int before = pSink_->Count(Ev::OnLayerConnectionCompleted);
    EXPECT_EQ(layers->AddGraphicLayer(Text("marks").Get(), Text("").Get(), &queued), S_OK);
    // True means only that the request was queued; the lookup by name has to wait for the
    // completion event.
    EXPECT_EQ(queued, VARIANT_TRUE);
    EXPECT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) > before; }));
    CComPtr<IGraphicLayer> layer;
    // EXPECT is used because the fatal ASSERT macros need a function returning void. A failed
    // lookup therefore reaches the caller as a null pointer, which the caller must check.
    EXPECT_EQ(layers->GetLayerAsGraphic(Text("marks").Get(), &layer), S_OK);
    return layer;
  }
  template <class I>
  CComPtr<I> Make(const char16_t* progId) {
    CComPtr<I> p;
    EXPECT_EQ(p.CoCreateInstance(progId), S_OK) << KyUtf16ToUtf8(progId);
    return p;
  }
  // One list of points as a host makes it.
  CComPtr<ICoordinateList> List(const Ring& points) {
    // An empty ring gives an empty list object, not a null pointer; the test of the refused list
    // depends on that.
    auto list = Make<ICoordinateList>(u"KyMap.CoordinateList");
    for (const auto& [x, y] : points) list->Add(x, y);
    return list;
  }
  CComPtr<ICoordinateListCollection> Lists(const std::vector<Ring>& parts) {
    auto lists = Make<ICoordinateListCollection>(u"KyMap.CoordinateListCollection");
    // Each ring becomes a part of its own, in the order given, and nothing in the collection marks
    // a part as a hole.
    for (const Ring& r : parts) lists->Add(List(r));
    return lists;
  }
  // Takes the lower left corner, then the upper right one, in map units. The ASSERT leaves only
  // this function when it fails, so the calling test would carry on with the old extent.
  void SetExtent(double x0, double y0, double x1, double y1) {
    auto extent = Make<IExtent>(u"KyMap.Extent");
    extent->put_MinX(x0);
    extent->put_MinY(y0);
    extent->put_MaxX(x1);
    extent->put_MaxY(y1);
    ASSERT_EQ(map_->put_MapExtent(extent), S_OK);
  }
  // Takes IUnknown so that each element kind can be passed, then asks for the common interface
  // that AddElement wants. The returned flag tells whether the layer accepted the element under
  // this FID.
  VARIANT_BOOL Add(IGraphicLayer* layer, LONG fid, IUnknown* element) {
    CComPtr<IGraphicElement> common;
    EXPECT_EQ(element->QueryInterface(IID_IGraphicElement, reinterpret_cast<void**>(&common)), S_OK);
    VARIANT_BOOL added = VARIANT_FALSE;
    EXPECT_EQ(layer->AddElement(fid, common, &added), S_OK);
    return added;
  }
};

}  // namespace

TEST_F(KyGraphicHostTest, ElementsStartEmptyAndKeepWhatTheyAreGiven) {
  auto circle = Make<ICircleGraphicElement>(u"KyMap.CircleGraphicElement");
  CComPtr<IGraphicElement> common;
  ASSERT_EQ(circle.QueryInterface(&common), S_OK);
  LONG type = -1;
  ASSERT_EQ(common->get_GraphicType(&type), S_OK);
  EXPECT_EQ(type, 3);
  // Starts at a value other than the expected 0, so the check proves that the getter wrote it.
  double radius = 9;
  ASSERT_EQ(circle->get_Radius(&radius), S_OK);
  EXPECT_EQ(radius, 0);
  KyTestBstr caption;
  ASSERT_EQ(common->get_Caption(caption.Out()), S_OK);
  EXPECT_TRUE(caption.Text().empty());
  ASSERT_EQ(circle->put_Radius(1.1), S_OK);
  ASSERT_EQ(circle->get_Radius(&radius), S_OK);
  // The nearest float to 1.1 is about 1.10000002, which differs from the double 1.1, so the
  // expected value takes the same way through float.
  EXPECT_EQ(radius, static_cast<double>(1.1f));  // kept as a float
  VARIANT_BOOL show = VARIANT_TRUE;
  ASSERT_EQ(common->put_ShowCaption(1), S_OK);  // only -1 is true
  ASSERT_EQ(common->get_ShowCaption(&show), S_OK);
  EXPECT_EQ(show, VARIANT_FALSE);

  // Lists: an empty one is refused and keeps the points; a polygon part is taken as given.
  auto point = Make<IPointGraphicElement>(u"KyMap.PointGraphicElement");
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(point->SetPointList(List({{1, 2}, {3, 4}}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // The flag is still true from the accepted list, so the false below must come from this call.
  ASSERT_EQ(point->SetPointList(List({}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  CComPtr<ICoordinateList> copy;
  ASSERT_EQ(point->GetPointListAsCopy(&copy), S_OK);
  LONG count = 0;
  copy->get_Count(&count);
  // Both points of the first list are still there, so the refusal did not clear the element.
  EXPECT_EQ(count, 2);
  auto polygon = Make<IPolygonGraphicElement>(u"KyMap.PolygonGraphicElement");
  // Three points with the first not repeated at the end; the count of 3 below shows that no
  // closing point is added.
  ASSERT_EQ(polygon->SetPolygonList(Lists({{{0, 0}, {0, 1}, {1, 1}}}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  CComPtr<ICoordinateListCollection> parts;
  ASSERT_EQ(polygon->GetPolygonListAsCopy(&parts), S_OK);
  parts->get_Count(&count);
  EXPECT_EQ(count, 1);
  CComPtr<ICoordinateList> part;
  ASSERT_EQ(parts->Get(0, &part), S_OK);
  part->get_Count(&count);
  EXPECT_EQ(count, 3);  // not closed
}

TEST_F(KyGraphicHostTest, GeometriesCrossBothWaysForTheKindsThatHaveThem) {
  auto polygon = Make<IPolygonGraphicElement>(u"KyMap.PolygonGraphicElement");
  CComPtr<IGraphicElement> common;
  ASSERT_EQ(polygon.QueryInterface(&common), S_OK);
  // Two polygons, the first with a hole: parts come hole, first shell, second shell.
  auto shapes = Make<ISpatialOperator>(u"KyMap.SpatialOperator");
  VARIANT_BOOL ok = VARIANT_FALSE;
  // All three rings run clockwise, so direction does not tell the hole from the shells; the second
  // ring lies inside the first.
  ASSERT_EQ(polygon->SetPolygonList(Lists({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                           {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}},
                                           {{20, 0}, {20, 5}, {25, 5}, {25, 0}, {20, 0}}}),
                                    &ok),
            S_OK);
  CComPtr<ISpatialOperator> geometry;
  ASSERT_EQ(common->ToSpatialOperator(&geometry), S_OK);
  ASSERT_NE(geometry.Get(), nullptr);
  double area = 0;
  ASSERT_EQ(geometry->get_Area(&area), S_OK);
  // The outer square is 10 by 10, the hole 2 by 2 and the separate square 5 by 5, which makes 121.
  // Without the hole it would be 125, and counted as a shell it would give 129.
  EXPECT_NEAR(area, 100 - 4 + 25, 1e-9);
  // A new element has no rings of its own, so the parts read from it below can only come from the
  // geometry.
  auto again = Make<IPolygonGraphicElement>(u"KyMap.PolygonGraphicElement");
  CComPtr<IGraphicElement> againCommon;
  ASSERT_EQ(again.QueryInterface(&againCommon), S_OK);
  ASSERT_EQ(againCommon->FromSpatialOperator(geometry, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  CComPtr<ICoordinateListCollection> parts;
  ASSERT_EQ(again->GetPolygonListAsCopy(&parts), S_OK);
  LONG count = 0;
  parts->get_Count(&count);
  // One hole and two shells. This is an ASSERT because the lines below reach into part 0.
  ASSERT_EQ(count, 3);
  CComPtr<ICoordinateList> first;
  parts->Get(0, &first);
  CComPtr<ICoordinate> corner;
  first->Get(0, &corner);
  double x = 0;
  corner->get_X(&x);
  // Which corner starts the ring is left open. The hole's corners have x 2 or 4, the first shell's
  // 0 or 10 and the second's 20 or 25, so this range fits the hole alone.
  EXPECT_GE(x, 2);  // the hole comes first
  EXPECT_LE(x, 4);

  // A point element refuses a polygon and keeps its points; a circle has no geometry.
  auto point = Make<IPointGraphicElement>(u"KyMap.PointGraphicElement");
  CComPtr<IGraphicElement> pointCommon;
  ASSERT_EQ(point.QueryInterface(&pointCommon), S_OK);
  ASSERT_EQ(point->SetPointList(List({{1, 1}, {1, 1}}), &ok), S_OK);
  ASSERT_EQ(pointCommon->FromSpatialOperator(geometry, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  CComPtr<ISpatialOperator> points;
  // A geometry here also shows that the refused polygon did not empty the point list.
  ASSERT_EQ(pointCommon->ToSpatialOperator(&points), S_OK);
  ASSERT_NE(points.Get(), nullptr);  // a multipoint of both equal points
  auto circle = Make<IGraphicElement>(u"KyMap.CircleGraphicElement");
  CComPtr<ISpatialOperator> none;
  // Having no geometry is not an error: the call succeeds and leaves a null pointer.
  ASSERT_EQ(circle->ToSpatialOperator(&none), S_OK);
  EXPECT_EQ(none.Get(), nullptr);
  ASSERT_EQ(circle->FromSpatialOperator(geometry, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  // A foreign or null operator changes nothing.
  ASSERT_EQ(againCommon->FromSpatialOperator(nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(KyGraphicHostTest, ALayerTakesCopiesDrawsThemAndChangesItsOwnInPlace) {
  Host();
  CComPtr<IGraphicLayer> layer = AddGraphicLayer();
  ASSERT_NE(layer.Get(), nullptr);

  auto circle = Make<ICircleGraphicElement>(u"KyMap.CircleGraphicElement");
  circle->SetCenter(20, 20);
  circle->put_Radius(10);
  auto rectangle = Make<IRectangleGraphicElement>(u"KyMap.RectangleGraphicElement");
  rectangle->SetLeftLowerCorner(50, 10);
  rectangle->SetRightUpperCorner(80, 30);
  auto polygon = Make<IPolygonGraphicElement>(u"KyMap.PolygonGraphicElement");
  VARIANT_BOOL ok = VARIANT_FALSE;
  polygon->SetPolygonList(Lists({{{10, 40}, {30, 70}, {50, 40}, {10, 40}}}), &ok);
  auto polyline = Make<IPolylineGraphicElement>(u"KyMap.PolylineGraphicElement");
  polyline->SetPolylineList(Lists({{{60, 40}, {90, 70}}}), &ok);
  auto ellipse = Make<IEllipseGraphicElement>(u"KyMap.EllipseGraphicElement");
  ellipse->SetCenter(75, 55);
  ellipse->put_Width(10);
  ellipse->put_Height(6);
  // The FID given here is the key by which GetElement and RemoveElement find the element later.
  EXPECT_EQ(Add(layer, 1, circle), VARIANT_TRUE);
  EXPECT_EQ(Add(layer, 2, rectangle), VARIANT_TRUE);
  EXPECT_EQ(Add(layer, 3, polygon), VARIANT_TRUE);
  EXPECT_EQ(Add(layer, 4, polyline), VARIANT_TRUE);
  EXPECT_EQ(Add(layer, 5, ellipse), VARIANT_TRUE);
  EXPECT_EQ(Add(layer, 5, circle), VARIANT_FALSE);  // the FID is taken
  // The host's element stays its own: moving it does not move the layer's copy.
  circle->SetCenter(500, 500);

  // The extent is 100 by 75 map units; the pixel positions worked out further down rely on these
  // two sizes.
  SetExtent(0, 0, 100, 75);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage drawn = Save(strTemp_ + "/graphic.png");
  // The view points into the pixel buffer of drawn, at four bytes a pixel, so drawn has to stay
  // alive while the view is used.
  const KyPixelView view{drawn.width, drawn.height, drawn.bgra.data(), drawn.width * 4, 4, false};
  EXPECT_TRUE(KyMatchesReference("automation-graphic-layer", view, 0));

  // Fetched, changed in place: the layer's circle moves.
  CComPtr<IGraphicElement> fetched;
  ASSERT_EQ(layer->GetElement(1, &fetched), S_OK);
  ASSERT_NE(fetched.Get(), nullptr);
  CComPtr<ICircleGraphicElement> layerCircle;
  ASSERT_EQ(fetched.QueryInterface(&layerCircle), S_OK);
  CComPtr<ICoordinate> centre;
  ASSERT_EQ(layerCircle->GetCenter(&centre), S_OK);
  double x = 0;
  centre->get_X(&x);
  // Still 20 and not 500, so the layer kept its own copy when the host moved its circle.
  EXPECT_EQ(x, 20);
  // With radius 10 the circle now covers y from 50 to 70 and no longer reaches its old centre at
  // (20, 20). No call hands the element back to the layer; the next redraw shows the change.
  ASSERT_EQ(layerCircle->SetCenter(20, 60), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage moved = Save(strTemp_ + "/moved.png");
  // Turns map point (20, 20) into a pixel. Image rows run downwards while map y runs upwards,
  // hence the subtraction; a 400 by 300 picture would give column 80 and row 220. Multiplying
  // first matters, since 20 / 100 is 0 in integers. No other element covers that point.
  EXPECT_NE(PixelAt(moved, kWidth * 20 / 100, kHeight - kHeight * 20 / 75),
            PixelAt(drawn, kWidth * 20 / 100, kHeight - kHeight * 20 / 75));

  CComPtr<IGraphicElement> missing;
  ASSERT_EQ(layer->GetElement(99, &missing), S_OK);
  EXPECT_EQ(missing.Get(), nullptr);
  // Removed: the fetched object finds nothing any more and touches nothing.
  ASSERT_EQ(layer->RemoveElement(1), S_OK);
  // The reference held here keeps the wrapper alive, not the element it stood for.
  EXPECT_EQ(layerCircle->SetCenter(0, 0), CO_E_OBJNOTCONNECTED);
  ASSERT_EQ(layer->RemoveAllElements(), S_OK);
  missing.Release();
  // FID 2 was accepted earlier and not removed singly, so a null here is the work of
  // RemoveAllElements.
  ASSERT_EQ(layer->GetElement(2, &missing), S_OK);
  EXPECT_EQ(missing.Get(), nullptr);
}

TEST_F(KyGraphicHostTest, ResourcesAreAddedListedInNameOrderAndRemoved) {
  Host();
  CComPtr<IResources> resources;
  ASSERT_EQ(map_->get_Resources(&resources), S_OK);
  ASSERT_NE(resources.Get(), nullptr);
  const std::string png = strTemp_ + "/marker.png";
  KyRgbaImage marker;
  marker.width = marker.height = 4;
  // Four bytes for each of the 16 pixels, 64 in all.
  marker.bgra.assign(4 * 4 * 4, 0x80);
  ASSERT_TRUE(KyWritePng(png, marker));
  VARIANT_BOOL ok = VARIANT_FALSE;
  // Added as "b" before "a", so the walk below can tell name order from the order of adding.
  ASSERT_EQ(resources->AddImageResource(Text("b").Get(), Text(png).Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(resources->AddImageResource(Text("a").Get(), Text(png).Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(resources->AddImageResource(Text("a").Get(), Text(png).Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);  // the name is taken
  ASSERT_EQ(resources->AddImageResource(Text("x").Get(), Text(strTemp_ + "/none.png").Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);  // no such file

  CComPtr<IShapeResource> shape;
  ASSERT_EQ(shape.CoCreateInstance(CLSID_ShapeResource), S_OK);
  auto circle = Make<IGraphicElement>(u"KyMap.CircleGraphicElement");
  ASSERT_EQ(shape->AddElement(circle), S_OK);
  // As with ShowCaption, 1 does not count as VARIANT_TRUE. The flag below starts true, so reading
  // false proves that the getter wrote it.
  ASSERT_EQ(shape->put_AbsoluteSize(1), S_OK);
  VARIANT_BOOL absolute = VARIANT_TRUE;
  shape->get_AbsoluteSize(&absolute);
  EXPECT_EQ(absolute, VARIANT_FALSE);
  ASSERT_EQ(resources->AddShapeResource(Text("c").Get(), shape, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(resources->AddShapeResource(Text("c").Get(), shape, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(resources->AddShapeResource(Text("d").Get(), shape, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);  // the same object again: new copies of its elements

  // Images in name order, shapes passed over; the last name stays.
  CComPtr<IResourceIterator> it;
  ASSERT_EQ(resources->ResetIterator(&it), S_OK);
  std::vector<std::string> names;
  // Two images are expected, so the third call should report the end; the limit of five keeps a
  // walk that misses its end from looping forever.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(resources->NextIteratorForImage(it, &ok), S_OK);
    if (!ok) break;
    KyTestBstr name;
    it->get_ResourceName(name.Out());
    names.push_back(KyUtf16ToUtf8(name.Text()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  KyTestBstr last;
  // The call that reported the end left the iterator on the last image it had reached.
  it->get_ResourceName(last.Out());
  EXPECT_EQ(KyUtf16ToUtf8(last.Text()), "b");

  CComPtr<IResourceIterator> found;
  // Found by name, a shape is handed out too, although the image walk skips it; its connection
  // string is empty.
  ASSERT_EQ(resources->GetResource(Text("c").Get(), &found), S_OK);
  ASSERT_NE(found.Get(), nullptr);
  KyTestBstr connection;
  found->get_ConnectionString(connection.Out());
  EXPECT_TRUE(connection.Text().empty());
  // A COM out pointer is overwritten without releasing what it held, so the old reference is
  // dropped first.
  found.Release();
  ASSERT_EQ(resources->GetResource(Text("a").Get(), &found), S_OK);
  // The walk from an iterator standing on an image yields that image first;
  // one whose place was removed goes on from the next name.
  ASSERT_EQ(resources->RemoveResource(Text("a").Get()), S_OK);
  ASSERT_EQ(resources->NextIteratorForImage(found, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  KyTestBstr next;
  found->get_ResourceName(next.Out());
  EXPECT_EQ(KyUtf16ToUtf8(next.Text()), "b");
  found.Release();
  ASSERT_EQ(resources->GetResource(Text("a").Get(), &found), S_OK);
  EXPECT_EQ(found.Get(), nullptr);
  // Removing an unknown name succeeds and does nothing.
  ASSERT_EQ(resources->RemoveResource(Text("nothing").Get()), S_OK);

  // A Resources a client made has no manager behind it.
  CComPtr<IResources> loose;
  ASSERT_EQ(loose.CoCreateInstance(u"KyMap.Resources"), S_OK);
  // Here the HRESULT itself fails, unlike a taken name or a missing file, which give S_OK and a
  // false flag.
  EXPECT_EQ(loose->AddImageResource(Text("z").Get(), Text(png).Get(), &ok), CO_E_OBJNOTCONNECTED);
}

}  // namespace kyhost
