// Wrappers a host keeps after it released the control (garbage-collected
// hosts release in any order): every member answers that the object is no
// longer connected and touches nothing of the freed control.
#include <fstream>
#include <type_traits>

#include "platform/com/KyUtf.h"
#include "tests/control/host/KyMapHostFixture.h"
#include "tests/core/data/tile/KyrFixtures.h"

namespace kyhost {
namespace {

using KyWrapperLifetimeTest = KyMapHostTest;

// The first point is repeated at the end because a shapefile polygon ring is closed. The points
// run clockwise with y pointing up, which is the direction shapefiles use for an outer ring.
const Ring kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

// One property get with a real out-value; what came back is freed.
template <class I, class Out>
void ExpectRefused(I* itf, HRESULT (I::*getter)(Out*), const char16_t* name) {
  // Value initialisation matters because a refusing getter may write nothing. The cleanup below
  // then sees a null BSTR, a null interface pointer or an empty VARIANT, and freeing any of these
  // is harmless.
  Out out{};
  const HRESULT hr = (itf->*getter)(&out);
  EXPECT_TRUE(FAILED(hr)) << KyUtf16ToUtf8(name);
  // BSTR has to be tested before the general pointer case. It is itself a pointer, to characters,
  // so it would otherwise reach the Release call and fail to compile.
  if constexpr (std::is_same_v<Out, BSTR>) {
    SysFreeString(out);
  } else if constexpr (std::is_pointer_v<Out>) {
    // EXPECT rather than ASSERT, so that a pointer handed out against the rule is reported and
    // still released on the next line.
    EXPECT_EQ(out, nullptr) << KyUtf16ToUtf8(name);
    if (out) out->Release();
  } else if constexpr (std::is_same_v<Out, VARIANT>) {
    VariantClear(&out);
  }
}

// Walks the getter table of the interface. The lambda takes the getter as auto because its type
// changes with the property, and ExpectRefused deduces Out from it. Setters and methods with
// several arguments do not fit that signature, so the tests call them by hand. The pointer must
// not be null, as the getters are called through it.
template <class I>
void ExpectEveryGetterRefused(I* itf) {
  KyGettersOf<I>::ForEach([&](const char16_t* name, auto getter) { ExpectRefused(itf, getter, name); });
}

}  // namespace

// Takes the wrappers while the control lives, closes it, then calls through them. The smart
// pointers keep the wrappers themselves alive, so what is tested is their link to the control.
TEST_F(KyWrapperLifetimeTest, WrappersKeptAfterTheControlIsReleasedAnswerNotConnected) {
  Host();
  ASSERT_TRUE(AddLayer("square", WritePolygons(strTemp_ + "/square", {kSquare})));
  CComPtr<ILayers> layers = GetLayers();
  CComPtr<IShapeMapLayer> shape;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("square").Get(), &shape), S_OK);
  ASSERT_NE(shape.Get(), nullptr);
  CComPtr<IVisibility> visibility;
  ASSERT_EQ(layers->GetVisibility(Text("square").Get(), &visibility), S_OK);
  ASSERT_NE(visibility.Get(), nullptr);

  Close();  // the control is gone; the wrappers stay

  const Text name("square"), other("other"), path("/tmp/nowhere.shp");
  // The out-values start as something other than the refused result. A call that fails without
  // resetting its output is thus noticed where the value is checked: 7 has to become 0, and the
  // shape type has to become unknown.
  VARIANT_BOOL b = VARIANT_TRUE;
  LONG n = 7;
  KyLayerTypeEnum type = KyShapeMapLayerType;
  EXPECT_EQ(layers->AddShapeMapLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(layers->AddGraphicLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->AddChartLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->AddGridMapLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->AddImageMapLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->AddTileMapLayer(other.Get(), path.Get(), &b), CO_E_OBJNOTCONNECTED);
  CComPtr<IShapeMapLayer> again;
  // This name belonged to a real layer before Close, so the refusal cannot be put down to an
  // unknown name.
  EXPECT_EQ(layers->GetLayerAsShapeMap(name.Get(), &again), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(again.Get(), nullptr);
  CComPtr<IGraphicLayer> graphic;
  CComPtr<IChartLayer> chart;
  CComPtr<IGridMapLayer> grid;
  CComPtr<IImageMapLayer> image;
  CComPtr<ITileMapLayer> tile;
  EXPECT_EQ(layers->GetLayerAsGraphic(name.Get(), &graphic), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetLayerAsChart(name.Get(), &chart), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetLayerAsGridMap(name.Get(), &grid), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetLayerAsImageMap(name.Get(), &image), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetLayerAsTileMap(name.Get(), &tile), CO_E_OBJNOTCONNECTED);
  KyTestBstr text;
  EXPECT_EQ(layers->GetLayerName(0, text.Out()), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetConnectionString(name.Get(), text.Out()), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->RemoveLayer(name.Get()), CO_E_OBJNOTCONNECTED);
  CComPtr<IVisibility> visibility2;
  EXPECT_EQ(layers->GetVisibility(name.Get(), &visibility2), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->get_Count(&n), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(layers->IsLayerExist(name.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->MoveLayer(name.Get(), other.Get(), VARIANT_TRUE), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->RemoveAllLayer(), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(layers->GetLayerType(name.Get(), &type), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(type, KyUnknownLayerType);

  ExpectEveryGetterRefused(shape.Get());
  ExpectEveryGetterRefused(visibility.Get());
  VARIANT_BOOL flag = VARIANT_TRUE;
  // From here to the end of the test any failure code will do, as in ExpectRefused, whereas the
  // calls on layers must return exactly CO_E_OBJNOTCONNECTED.
  EXPECT_TRUE(FAILED(shape->IsReference(&flag)));
  EXPECT_TRUE(FAILED(shape->SaveToEsriShpFile(path.Get(), &flag)));
  EXPECT_EQ(flag, VARIANT_FALSE);
  CComPtr<IMapThemeNone> none;
  EXPECT_TRUE(FAILED(shape->SetNoneTheme(&none)));
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_TRUE(FAILED(visibility->put_MaxMapScale(10.0)));
  EXPECT_TRUE(FAILED(visibility->put_InnerVisible(VARIANT_FALSE)));
}

// The raster wrappers and what they hand out, kept after the control went.
TEST_F(KyWrapperLifetimeTest, RasterWrappersKeptAfterTheControlIsReleasedAnswerNotConnected) {
  KyRgbaImage pixels;
  pixels.width = pixels.height = 4;
  // Four bytes for each of the 4 x 4 pixels, 64 in all, every one at 255: opaque white.
  pixels.bgra.assign(4 * 4 * 4, 255);
  ASSERT_TRUE(KyWritePng(strTemp_ + "/white.png", pixels));
  // The world file: pixel width 1, two zero rotation terms, pixel height -1 because rows run
  // downwards, then the centre of the upper left pixel at (0, 4). The stream is a temporary, so
  // the file is flushed and closed at the end of this statement, before the layer is added.
  std::ofstream(strTemp_ + "/white.pgw") << "1\n0\n0\n-1\n0\n4\n";
  kytest::KyrSpec spec;
  spec.width = spec.height = 32;
  kytest::WriteKyr(strTemp_ + "/p.kyr", spec);
  Host();
  ASSERT_TRUE(AddLayer("g", "grid://MinX=0;MinY=0;Resolution=1;ColumnsCount=2;RowsCount=2;NullValue=0;OnMemory=1;"));
  ASSERT_TRUE(AddLayer("i", strTemp_ + "/white.png"));
  ASSERT_TRUE(AddLayer("t", strTemp_ + "/p.kyr"));
  CComPtr<ILayers> layers = GetLayers();
  CComPtr<IGridMapLayer> grid;
  CComPtr<IImageMapLayer> image;
  CComPtr<ITileMapLayer> tile;
  ASSERT_EQ(layers->GetLayerAsGridMap(Text("g").Get(), &grid), S_OK);
  ASSERT_EQ(layers->GetLayerAsImageMap(Text("i").Get(), &image), S_OK);
  ASSERT_EQ(layers->GetLayerAsTileMap(Text("t").Get(), &tile), S_OK);
  ASSERT_TRUE(grid && image && tile);
  // The cells and the colour table come from the grid wrapper, whose getters refuse after Close,
  // so they have to be fetched now.
  CComPtr<IGridCells> cells;
  CComPtr<IGridCellColorTable> ramp;
  ASSERT_EQ(grid->get_Cells(&cells), S_OK);
  ASSERT_EQ(grid->get_ColorTable(&ramp), S_OK);

  Close();

  ExpectEveryGetterRefused(grid.Get());
  ExpectEveryGetterRefused(cells.Get());
  ExpectEveryGetterRefused(ramp.Get());
  ExpectEveryGetterRefused(image.Get());
  ExpectEveryGetterRefused(tile.Get());
  EXPECT_EQ(grid->put_EnableCacheBitmap(VARIANT_TRUE), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(cells->SetValue(0, 0, 1), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(cells->Normalize(), CO_E_OBJNOTCONNECTED);
  // An empty VARIANT holds no array. Expecting the exact code below therefore requires the missing
  // connection to be reported ahead of any complaint about the argument.
  VARIANT none;
  VariantInit(&none);
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(cells->SetValuesByDoubleArray(none, 1, 1, &ok), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(ramp->Clear(), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(image->put_Brightness(10), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(image->SetDefaultColor(), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(image->put_Alpha(10), CO_E_OBJNOTCONNECTED);
}

}  // namespace kyhost

namespace kyhost {

// The manager wrappers and what they hand out, kept past the control.
TEST_F(KyWrapperLifetimeTest, ManagerWrappersKeptAfterTheControlAnswerNotConnected) {
  Host();
  ASSERT_TRUE(AddLayer("square", WritePolygons(strTemp_ + "/square", {kSquare})));
  CComPtr<ILabels> labels;
  ASSERT_EQ(map_->get_Labels(&labels), S_OK);
  ASSERT_NE(labels.Get(), nullptr);
  const Text layer("square"), expression("{NAME}");
  VARIANT_BOOL added = VARIANT_FALSE;
  // The label is added and looked up by the same pair of layer name and expression. The calls
  // after Close reuse that pair, so they name something that was asked for while the control
  // lived.
  ASSERT_EQ(labels->AddLabel(layer.Get(), expression.Get(), &added), S_OK);
  CComPtr<ILabel> label;
  ASSERT_EQ(labels->GetLabel(layer.Get(), expression.Get(), &label), S_OK);
  CComPtr<IResources> resources;
  ASSERT_EQ(map_->get_Resources(&resources), S_OK);

  Close();

  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(labels->AddLabel(layer.Get(), expression.Get(), &b), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(labels->RemoveLabel(label), CO_E_OBJNOTCONNECTED);
  CComPtr<ILabel> again;
  EXPECT_EQ(labels->GetLabel(layer.Get(), expression.Get(), &again), CO_E_OBJNOTCONNECTED);
  // Only the HRESULT of GetLabel was asserted, so the pointer may still be null, and the helper
  // would call through it.
  if (label) ExpectEveryGetterRefused(label.Get());
  // The two strings merely fill the parameters here, since the call has to be refused whatever
  // they say.
  EXPECT_EQ(resources->AddImageResource(layer.Get(), expression.Get(), &b), CO_E_OBJNOTCONNECTED);
  CComPtr<IResourceIterator> it;
  EXPECT_EQ(resources->ResetIterator(&it), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(resources->RemoveResource(layer.Get()), CO_E_OBJNOTCONNECTED);
}

}  // namespace kyhost
