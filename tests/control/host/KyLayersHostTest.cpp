// The Layers collection, the ShapeMapLayer and Visiblility wrappers through
// the registered control: finding, ordering, removing, kinds, the shared MBR,
// the scale switch, saving a layer as a shapefile, and wrappers that outlive
// their layer or were made by a client.
#include <shapefil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

using KyLayersHostTest = KyMapHostTest;

const Ring kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Ring kFar = {{100, 50}, {100, 60}, {110, 60}, {110, 50}, {100, 50}};

std::string NameAt(ILayers* layers, LONG index) {
  KyTestBstr name;
  EXPECT_EQ(layers->GetLayerName(index, name.Out()), S_OK);
  const std::u16string t = name.Text();
  return std::string(t.begin(), t.end());
}

std::vector<std::string> Order(ILayers* layers) {
  LONG n = 0;
  EXPECT_EQ(layers->get_Count(&n), S_OK);
  std::vector<std::string> names;
  for (LONG i = 0; i < n; ++i) names.push_back(NameAt(layers, i));
  return names;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int RecordCount(const std::string& shp) {
  SHPHandle h = SHPOpen(shp.c_str(), "rb");
  if (!h) return -1;
  int n = 0, type = 0;
  SHPGetInfo(h, &n, &type, nullptr, nullptr);
  SHPClose(h);
  return n;
}

std::vector<double> Box(IExtent* e) {
  double v[4] = {};
  e->get_MinX(&v[0]);
  e->get_MinY(&v[1]);
  e->get_MaxX(&v[2]);
  e->get_MaxY(&v[3]);
  return std::vector<double>(v, v + 4);
}

}  // namespace

TEST_F(KyLayersHostTest, FindsOrdersAndRemovesLayers) {
  Host();
  ASSERT_TRUE(AddLayer("a", WritePolygons(strTemp_ + "/a", {kSquare})));
  ASSERT_TRUE(AddLayer("b", WritePoints(strTemp_ + "/b", {{1, 1}, {2, 2}})));
  ASSERT_TRUE(AddLayer("c", WritePolygons(strTemp_ + "/c", {kFar})));
  CComPtr<ILayers> layers = GetLayers();
  EXPECT_EQ(Order(layers), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(NameAt(layers, -1), "");
  EXPECT_EQ(NameAt(layers, 3), "");

  VARIANT_BOOL exists = VARIANT_FALSE;
  ASSERT_EQ(layers->IsLayerExist(Text("b").Get(), &exists), S_OK);
  EXPECT_EQ(exists, VARIANT_TRUE);
  ASSERT_EQ(layers->IsLayerExist(Text("B").Get(), &exists), S_OK);  // names are case-sensitive
  EXPECT_EQ(exists, VARIANT_FALSE);

  KyLayerTypeEnum type = KyChartLayerType;
  ASSERT_EQ(layers->GetLayerType(Text("a").Get(), &type), S_OK);
  EXPECT_EQ(type, KyShapeMapLayerType);
  ASSERT_EQ(layers->GetLayerType(Text("nothing").Get(), &type), S_OK);
  EXPECT_EQ(type, KyUnknownLayerType);

  KyTestBstr connection(u"untouched");
  ASSERT_EQ(layers->GetConnectionString(Text("b").Get(), connection.Out()), S_OK);
  EXPECT_EQ(connection.Text(), std::u16string(strTemp_.begin(), strTemp_.end()) + u"/b.shp");

  // Only VARIANT_TRUE moves beneath the destination; 1 moves above it.
  ASSERT_EQ(layers->MoveLayer(Text("c").Get(), Text("a").Get(), VARIANT_TRUE), S_OK);
  EXPECT_EQ(Order(layers), (std::vector<std::string>{"c", "a", "b"}));
  ASSERT_EQ(layers->MoveLayer(Text("c").Get(), Text("b").Get(), 1), S_OK);
  EXPECT_EQ(Order(layers), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(layers->MoveLayer(Text("c").Get(), Text("nothing").Get(), VARIANT_TRUE), S_OK);  // refused, silently
  EXPECT_EQ(Order(layers), (std::vector<std::string>{"a", "b", "c"}));

  ASSERT_EQ(layers->RemoveLayer(Text("b").Get()), S_OK);
  ASSERT_EQ(layers->RemoveLayer(Text("nothing").Get()), S_OK);
  EXPECT_EQ(Order(layers), (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(layers->RemoveAllLayer(), S_OK);
  EXPECT_EQ(Order(layers), (std::vector<std::string>{}));
  // Nothing left to draw: the redraw only announces itself.
  const int before = pSink_->Count(Ev::OnBeforeMapDrawing);
  ASSERT_EQ(map_->Update(), S_OK);
  EXPECT_EQ(pSink_->Count(Ev::OnBeforeMapDrawing), before + 1);
}

TEST_F(KyLayersHostTest, AddMembersCompleteTheirConnectionStrings) {
  Host();
  CComPtr<ILayers> layers = GetLayers();
  // A grid layer needs a string: an empty one queues nothing and leaves the
  // result as the caller set it.
  VARIANT_BOOL result = 7;
  ASSERT_EQ(layers->AddGridMapLayer(Text("g").Get(), Text("").Get(), &result), S_OK);
  EXPECT_EQ(result, 7);
  // The other kinds queue (their sources are opened later, if at all).
  for (auto add : {&ILayers::AddGraphicLayer, &ILayers::AddChartLayer, &ILayers::AddImageMapLayer,
                   &ILayers::AddTileMapLayer, &ILayers::AddGridMapLayer}) {
    result = VARIANT_FALSE;
    ASSERT_EQ((layers.Get()->*add)(Text("x").Get(), Text("FileName=nothing").Get(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
  }
  // A shapefile given to AddImageMapLayer is a shape layer all the same.
  ASSERT_EQ(
      layers->AddImageMapLayer(Text("square").Get(), Text(WritePolygons(strTemp_ + "/sq", {kSquare})).Get(), &result),
      S_OK);
  ASSERT_EQ(map_->WaitForAllConnections(), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) == 1; }));
  KyLayerTypeEnum type = KyUnknownLayerType;
  ASSERT_EQ(layers->GetLayerType(Text("square").Get(), &type), S_OK);
  EXPECT_EQ(type, KyShapeMapLayerType);
  LONG count = 0;
  ASSERT_EQ(layers->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);  // the other strings named no source that opened
  EXPECT_EQ(pSink_->Count(Ev::OnLayerConnectionError), 0);
}

TEST_F(KyLayersHostTest, ShapeLayerWrapperReadsItsLayer) {
  Host();
  ASSERT_TRUE(AddLayer("squares", WritePolygons(strTemp_ + "/squares", {kSquare, kFar})));
  ASSERT_TRUE(AddLayer("points", WritePoints(strTemp_ + "/points", {{-3.25, 7.5}})));
  CComPtr<ILayers> layers = GetLayers();
  CComPtr<IShapeMapLayer> squares, points, none;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("squares").Get(), &squares), S_OK);
  ASSERT_TRUE(squares);
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("points").Get(), &points), S_OK);
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("nothing").Get(), &none), S_OK);
  EXPECT_FALSE(none);
  // The kinds whose wrappers come later hand out nothing yet.
  CComPtr<IGraphicLayer> graphic;
  ASSERT_EQ(layers->GetLayerAsGraphic(Text("squares").Get(), &graphic), S_OK);
  EXPECT_FALSE(graphic);

  CComPtr<IExtent> mbr;
  ASSERT_EQ(squares->get_MBR(&mbr), S_OK);
  EXPECT_EQ(Box(mbr), (std::vector<double>{0, 0, 110, 60}));
  mbr.Release();
  ASSERT_EQ(points->get_MBR(&mbr), S_OK);
  EXPECT_EQ(Box(mbr), (std::vector<double>{-3.25, 7.5, -3.25, 7.5}));

  KyShapeTypeEnum shape = KyMultiPoint;
  ASSERT_EQ(squares->get_ShapeType(&shape), S_OK);
  EXPECT_EQ(shape, KyPolygon);
  ASSERT_EQ(points->get_ShapeType(&shape), S_OK);
  EXPECT_EQ(shape, KyPoint);
  VARIANT_BOOL reference = VARIANT_TRUE;
  ASSERT_EQ(squares->IsReference(&reference), S_OK);
  EXPECT_EQ(reference, VARIANT_FALSE);
  KyShapeMapThemeTypeEnum theme = KyShapaMap3DTheme;
  ASSERT_EQ(squares->get_MapThemeType(&theme), S_OK);
  EXPECT_EQ(theme, KyShapeMapNoneTheme);

  // The symbol and theme objects: a theme setter replaces the theme.
  CComPtr<IFillSymbol> fill;
  EXPECT_EQ(squares->get_FillSymbol(&fill), S_OK);
  EXPECT_TRUE(fill);
  CComPtr<IMapThemeEqual> equal;
  EXPECT_EQ(squares->SetEqualTheme(&equal), S_OK);
  EXPECT_TRUE(equal);
  ASSERT_EQ(squares->get_MapThemeType(&theme), S_OK);
  EXPECT_EQ(theme, KyShapeMapEqualTheme);

  // Every get makes a new wrapper; each sees the same layer.
  CComPtr<IShapeMapLayer> again;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("squares").Get(), &again), S_OK);
  EXPECT_NE(again.Get(), squares.Get());
}

TEST_F(KyLayersHostTest, WrappersKeptAfterTheirLayerWasRemovedAnswerNotConnected) {
  Host();
  ASSERT_TRUE(AddLayer("squares", WritePolygons(strTemp_ + "/squares", {kSquare})));
  CComPtr<ILayers> layers = GetLayers();
  CComPtr<IShapeMapLayer> wrapper;
  CComPtr<IVisibility> visibility;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("squares").Get(), &wrapper), S_OK);
  ASSERT_EQ(layers->GetVisibility(Text("squares").Get(), &visibility), S_OK);
  ASSERT_EQ(layers->RemoveLayer(Text("squares").Get()), S_OK);

  CComPtr<IExtent> mbr;
  EXPECT_EQ(wrapper->get_MBR(&mbr), CO_E_OBJNOTCONNECTED);
  EXPECT_FALSE(mbr);
  VARIANT_BOOL saved = VARIANT_TRUE;
  EXPECT_EQ(wrapper->SaveToEsriShpFile(Text(strTemp_ + "/out.shp").Get(), &saved), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(saved, VARIANT_FALSE);
  EXPECT_EQ(visibility->put_InnerVisible(VARIANT_FALSE), CO_E_OBJNOTCONNECTED);

  // A new layer under the old name is not the removed one's.
  ASSERT_TRUE(AddLayer("squares", WritePolygons(strTemp_ + "/far", {kFar})));
  // (Should the new layer sit where the old one was, the wrapper reads the
  // live layer of that name; either way it touches no freed memory.)
  KyShapeTypeEnum shape = KyMultiPoint;
  const HRESULT hr = wrapper->get_ShapeType(&shape);
  EXPECT_TRUE(hr == CO_E_OBJNOTCONNECTED || (hr == S_OK && shape == KyPolygon)) << hr;
  CComPtr<IShapeMapLayer> fresh;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("squares").Get(), &fresh), S_OK);
  ASSERT_TRUE(fresh);
  ASSERT_EQ(fresh->get_MBR(&mbr), S_OK);
  EXPECT_EQ(Box(mbr), (std::vector<double>{100, 50, 110, 60}));

  // Objects a client made itself have no layer or control behind them.
  CComPtr<IShapeMapLayer> made;
  ASSERT_EQ(made.CoCreateInstance(u"KyMap.ShapeMapLayer"), S_OK);
  mbr.Release();
  EXPECT_EQ(made->get_MBR(&mbr), CO_E_OBJNOTCONNECTED);
  CComPtr<ILayers> orphan;
  ASSERT_EQ(orphan.CoCreateInstance(u"KyMap.Layers"), S_OK);
  LONG count = -1;
  EXPECT_EQ(orphan->get_Count(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(count, 0);
  VARIANT_BOOL queued = VARIANT_TRUE;
  EXPECT_EQ(orphan->AddShapeMapLayer(Text("x").Get(), Text(strTemp_ + "/far.shp").Get(), &queued),
            CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(queued, VARIANT_FALSE);
}

TEST_F(KyLayersHostTest, VisibilitySwitchesTheLayerOffAndByScale) {
  Host();
  ASSERT_TRUE(AddLayer("squares", WritePolygons(strTemp_ + "/squares", {kSquare})));
  CComPtr<IVisibility> v;
  ASSERT_EQ(GetLayers()->GetVisibility(Text("squares").Get(), &v), S_OK);
  ASSERT_TRUE(v);
  CComPtr<IVisibility> none;
  ASSERT_EQ(GetLayers()->GetVisibility(Text("nothing").Get(), &none), S_OK);
  EXPECT_FALSE(none);

  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage shown = Save(strTemp_ + "/shown.png");
  ASSERT_EQ(v->put_InnerVisible(1), S_OK);  // anything but VARIANT_TRUE is false
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(v->get_Visible(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage hidden = Save(strTemp_ + "/hidden.png");
  int drawn = 0, drawnHidden = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      drawn += PixelAt(shown, x, y) != 0xFFFFFF;
      drawnHidden += PixelAt(hidden, x, y) != 0xFFFFFF;
    }
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(drawnHidden, 0);

  // Visible from MinMapScale up to (not including) MaxMapScale.
  double scale = 0;
  ASSERT_EQ(map_->get_MapScale(&scale), S_OK);
  ASSERT_EQ(v->put_InnerVisible(VARIANT_TRUE), S_OK);
  ASSERT_EQ(v->put_UseMapScale(VARIANT_TRUE), S_OK);
  ASSERT_EQ(v->put_MinMapScale(scale), S_OK);
  ASSERT_EQ(v->put_MaxMapScale(scale * 2), S_OK);
  ASSERT_EQ(v->get_Visible(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  ASSERT_EQ(v->put_MaxMapScale(scale), S_OK);
  ASSERT_EQ(v->get_Visible(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  double stored = 0;
  ASSERT_EQ(v->get_MinMapScale(&stored), S_OK);
  EXPECT_EQ(stored, scale);
}

TEST_F(KyLayersHostTest, SavingALayerAsAShapefile) {
  Host();
  const std::string source = WritePolygons(strTemp_ + "/source", {kSquare, kFar});
  ASSERT_TRUE(AddLayer("squares", source));
  CComPtr<IShapeMapLayer> layer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("squares").Get(), &layer), S_OK);

  // To new files, named by any extension.
  VARIANT_BOOL saved = VARIANT_FALSE;
  ASSERT_EQ(layer->SaveToEsriShpFile(Text(strTemp_ + "/copy.anything").Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  EXPECT_EQ(RecordCount(strTemp_ + "/copy.shp"), 2);
  struct stat st;
  EXPECT_EQ(::stat((strTemp_ + "/copy.dbf").c_str(), &st), 0);
  EXPECT_EQ(::stat((strTemp_ + "/copy.shx").c_str(), &st), 0);

  // Over existing files, and over the layer's own: the layer reads its new
  // files and still draws.
  ASSERT_EQ(layer->SaveToEsriShpFile(Text(strTemp_ + "/copy.shp").Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  ASSERT_EQ(layer->SaveToEsriShpFile(Text(source).Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  EXPECT_EQ(RecordCount(source), 2);
  CComPtr<IExtent> mbr;
  ASSERT_EQ(layer->get_MBR(&mbr), S_OK);
  EXPECT_EQ(Box(mbr), (std::vector<double>{0, 0, 110, 60}));
  ASSERT_TRUE(UpdateAndWait());
  // Nothing is left beside the targets but the three files of each.
  int entries = 0;
  for (const char* name : {"source", "copy"})
    for (const char* ext : {".shp", ".shx", ".dbf"}) entries += ::stat((strTemp_ + "/" + name + ext).c_str(), &st) == 0;
  EXPECT_EQ(entries, 6);
  ASSERT_EQ(::system(("test $(ls -A " + strTemp_ + " | grep -c '~ky') -eq 0").c_str()), 0);

  // A failed write leaves the targets as they were: the records of a layer
  // not drawn yet can no longer be read once its file is cut short (the file
  // is larger than what its reader keeps read ahead).
  std::vector<Ring> many;
  for (int i = 0; i < 2000; ++i) {
    Ring ring;
    for (int k = 0; k < 40; ++k) ring.push_back({i + std::cos(k * 0.157), std::sin(k * 0.157)});
    ring.push_back(ring.front());
    many.push_back(ring);
  }
  const std::string cut = WritePolygons(strTemp_ + "/cut", many);
  ASSERT_TRUE(AddLayer("cut", cut));
  CComPtr<IShapeMapLayer> cutLayer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("cut").Get(), &cutLayer), S_OK);
  const std::string before = FileText(strTemp_ + "/copy.shp");
  ASSERT_EQ(::truncate(cut.c_str(), 100), 0);
  ASSERT_EQ(cutLayer->SaveToEsriShpFile(Text(strTemp_ + "/copy.shp").Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_FALSE);
  EXPECT_EQ(FileText(strTemp_ + "/copy.shp"), before);
  ASSERT_EQ(::system(("test $(ls -A " + strTemp_ + " | grep -c '~ky') -eq 0").c_str()), 0);
}

}  // namespace kyhost
