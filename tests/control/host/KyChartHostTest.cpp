// Chart layers as a host builds them through the registered control: a pie
// definition with one series of three items given to a chart layer, rows
// added and laid out, the figure drawn; definitions given once and found
// again after their layer replaced them or went.
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

class KyChartHostTest : public KyMapHostTest {
 protected:
  CComPtr<IChartLayer> AddChartLayer(const char* name) {
    CComPtr<ILayers> layers = GetLayers();
    VARIANT_BOOL queued = VARIANT_FALSE;
    const int before = pSink_->Count(Ev::OnLayerConnectionCompleted);
    EXPECT_EQ(layers->AddChartLayer(Text(name).Get(), Text("").Get(), &queued), S_OK);
    EXPECT_EQ(queued, VARIANT_TRUE);
    EXPECT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) > before; }));
    CComPtr<IChartLayer> layer;
    EXPECT_EQ(layers->GetLayerAsChart(Text(name).Get(), &layer), S_OK);
    return layer;
  }
  template <class I>
  CComPtr<I> Make(const char16_t* progId) {
    CComPtr<I> p;
    EXPECT_EQ(p.CoCreateInstance(progId), S_OK);
    return p;
  }
  template <class I>
  static CComPtr<IChartDefine> Common(I* define) {
    CComPtr<IChartDefine> common;
    EXPECT_EQ(define->QueryInterface(IID_IChartDefine, reinterpret_cast<void**>(&common)), S_OK);
    return common;
  }
  CComPtr<IValueListCollection> Values(const std::vector<std::vector<LONG>>& series) {
    auto lists = Make<IValueListCollection>(u"KyMap.ValueListCollection");
    for (const auto& values : series) {
      auto list = Make<IValueList>(u"KyMap.ValueList");
      for (LONG v : values) list->AddValueByInteger(v);
      lists->AddValueList(list);
    }
    return lists;
  }
  CComPtr<IFillSymbol> Fill(OLE_COLOR colour) {
    auto fill = Make<IFillSymbol>(u"KyMap.FillSymbol");
    EXPECT_EQ(fill->put_Color(colour), S_OK);
    return fill;
  }
  VARIANT_BOOL Give(IChartLayer* layer, IChartDefine* define) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(layer->SetChartDefine(define, &ok), S_OK);
    return ok;
  }
  VARIANT_BOOL AddRow(IChartLayer* layer, LONG fid, IValueListCollection* values) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(layer->AddChartRow(fid, 0, 0, values, &ok), S_OK);
    return ok;
  }
};

}  // namespace

TEST_F(KyChartHostTest, AChartLayerFilledByRowsIsDrawn) {
  Host();
  CComPtr<IChartLayer> layer = AddChartLayer("charts");
  ASSERT_TRUE(layer);
  CComPtr<ILayers> layers = GetLayers();
  CComPtr<IChartLayer> none;
  ASSERT_EQ(layers->GetLayerAsChart(Text("missing").Get(), &none), S_OK);
  EXPECT_FALSE(none);
  CComPtr<IShapeMapLayer> shape;
  ASSERT_EQ(layers->GetLayerAsShapeMap(Text("charts").Get(), &shape), S_OK);
  EXPECT_FALSE(shape);
  EXPECT_EQ(AddRow(layer, 1, Values({{1, 1, 2}})), VARIANT_FALSE);  // no definition yet

  // A new pie definition, through both of its interfaces.
  auto pie = Make<IPieChartDefine>(u"KyMap.PieChartDefine");
  CComPtr<IChartDefine> common = Common(pie.Get());
  KyChartTypeEnum type = KyBubble;
  ASSERT_EQ(common->get_ChartType(&type), S_OK);
  EXPECT_EQ(type, KyPie);
  KyPieChartDrawTypeEnum drawType{};
  ASSERT_EQ(pie->get_DrawType(&drawType), S_OK);
  EXPECT_EQ(static_cast<LONG>(drawType), 0);
  LONG height = 0;
  ASSERT_EQ(pie->get_Height3D(&height), S_OK);
  EXPECT_EQ(height, 10);
  double angle = 1;
  ASSERT_EQ(pie->put_StartAngle(0.1), S_OK);
  ASSERT_EQ(pie->get_StartAngle(&angle), S_OK);
  EXPECT_EQ(angle, 0.10000000149011612);  // kept as a float
  ASSERT_EQ(pie->put_StartAngle(0), S_OK);

  // One series of red, green and blue slices; the definition takes a copy.
  auto series = Make<IChartSeries>(u"KyMap.ChartSeries");
  ASSERT_EQ(series->put_Title(Text("share").Get()), S_OK);
  auto line = Make<ILineSymbol>(u"KyMap.LineSymbol");
  for (auto [alias, colour] : {std::pair{"a", 0x0000FFu}, std::pair{"b", 0x00FF00u}, std::pair{"c", 0xFF0000u}})
    ASSERT_EQ(series->Add(Text(alias).Get(), Fill(colour), line), S_OK);
  ASSERT_EQ(common->AddSeries(series), S_OK);
  ASSERT_EQ(series->put_Title(Text("later").Get()), S_OK);
  ASSERT_EQ(common->SetChartSize(60, 60, 60, 60), S_OK);
  ASSERT_EQ(Give(layer, common), VARIANT_TRUE);
  common.Release();
  pie.Release();  // the layer keeps its definition

  EXPECT_EQ(AddRow(layer, 1, Values({{1, 1, 2}})), VARIANT_TRUE);
  EXPECT_EQ(AddRow(layer, 1, Values({{5, 5, 5}})), VARIANT_FALSE);  // FID taken
  EXPECT_EQ(AddRow(layer, 2, nullptr), VARIANT_FALSE);
  ASSERT_EQ(layer->Rebuild(), S_OK);
  CComPtr<IExtent> mbr;
  ASSERT_EQ(layer->get_MBR(&mbr), S_OK);
  double minX = 1, maxX = 1;
  mbr->get_MinX(&minX);
  mbr->get_MaxX(&maxX);
  EXPECT_EQ(minX, 0.0);  // the figure's position
  EXPECT_EQ(maxX, 0.0);

  auto extent = Make<IExtent>(u"KyMap.Extent");
  extent->put_MinX(-10);
  extent->put_MinY(-10);
  extent->put_MaxX(10);
  extent->put_MaxY(10);
  ASSERT_EQ(map_->put_MapExtent(extent), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  ASSERT_EQ(map_->WaitForAllDrawing(), S_OK);
  const KyRgbaImage picture = Save(strTemp_ + "/pie.png");
  CComPtr<ICoordinate> centre;
  ASSERT_EQ(map_->MapCoordToScreen(0, 0, &centre), S_OK);
  double cx = 0, cy = 0;
  centre->get_X(&cx);
  centre->get_Y(&cy);
  const int x = static_cast<int>(cx), y = static_cast<int>(cy);
  // Values 1, 1, 2 from 0 degrees: the lower right, the lower left, the upper half.
  EXPECT_EQ(PixelAt(picture, x + 12, y + 12), 0xFF0000u);
  EXPECT_EQ(PixelAt(picture, x - 12, y + 12), 0x00FF00u);
  EXPECT_EQ(PixelAt(picture, x, y - 18), 0x0000FFu);
  EXPECT_EQ(PixelAt(picture, x + 40, y), 0xFFFFFFu);  // beyond its 60 pixels
}

TEST_F(KyChartHostTest, ADefinitionIsGivenOnceAndFoundAgainInItsLayer) {
  Host();
  CComPtr<IChartLayer> first = AddChartLayer("first");
  CComPtr<IChartLayer> second = AddChartLayer("second");
  ASSERT_TRUE(first && second);
  auto pie = Make<IPieChartDefine>(u"KyMap.PieChartDefine");
  CComPtr<IChartDefine> pieCommon = Common(pie.Get());
  EXPECT_EQ(Give(first, nullptr), VARIANT_FALSE);
  EXPECT_EQ(Give(first, pieCommon), VARIANT_TRUE);
  EXPECT_EQ(Give(first, pieCommon), VARIANT_TRUE);   // held already: kept
  EXPECT_EQ(Give(second, pieCommon), VARIANT_FALSE);  // the first layer's now
  EXPECT_EQ(AddRow(second, 1, Values({{1}})), VARIANT_FALSE);
  // The object changes the layer's definition.
  ASSERT_EQ(pie->put_DrawType(static_cast<KyPieChartDrawTypeEnum>(2)), S_OK);
  KyPieChartDrawTypeEnum drawType{};
  ASSERT_EQ(pie->get_DrawType(&drawType), S_OK);
  EXPECT_EQ(static_cast<LONG>(drawType), 2);
  EXPECT_EQ(AddRow(first, 1, Values({{1, 2}})), VARIANT_TRUE);

  // A bubble definition replaces it: the pie object finds nothing any more.
  auto bubble = Make<IBubbleChartDefine>(u"KyMap.BubbleChartDefine");
  CComPtr<IChartDefine> bubbleCommon = Common(bubble.Get());
  auto series = Make<IChartSeries>(u"KyMap.ChartSeries");
  ASSERT_EQ(series->Add(Text("default symbols").Get(), nullptr, nullptr), S_OK);
  ASSERT_EQ(bubbleCommon->AddSeries(series), S_OK);
  ASSERT_EQ(bubbleCommon->AddSeries(nullptr), S_OK);  // nothing added
  EXPECT_EQ(Give(first, bubbleCommon), VARIANT_TRUE);
  EXPECT_EQ(pie->get_DrawType(&drawType), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pie->put_Height3D(5), CO_E_OBJNOTCONNECTED);
  KyChartTypeEnum type = KyPie;
  EXPECT_EQ(pieCommon->get_ChartType(&type), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(Give(second, pieCommon), VARIANT_FALSE);  // gone with its layer's replacement
  ASSERT_EQ(bubbleCommon->get_ChartType(&type), S_OK);
  EXPECT_EQ(type, KyBubble);
  EXPECT_EQ(AddRow(first, 2, Values({{3}})), VARIANT_TRUE);
  ASSERT_EQ(first->Rebuild(), S_OK);
  ASSERT_TRUE(UpdateAndWait());

  // The layer removed: its wrapper and the definition it held are not connected.
  CComPtr<ILayers> layers = GetLayers();
  ASSERT_EQ(layers->RemoveLayer(Text("first").Get()), S_OK);
  EXPECT_EQ(bubble->put_DrawType(static_cast<KyBubbleChartDrawTypeEnum>(1)), CO_E_OBJNOTCONNECTED);
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(first->AddChartRow(3, 0, 0, Values({{1}}), &ok), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(first->Rebuild(), CO_E_OBJNOTCONNECTED);
  // A chart layer object a client made itself has no layer.
  auto own = Make<IChartLayer>(u"KyMap.ChartLayer");
  EXPECT_EQ(own->SetChartDefine(bubbleCommon, &ok), CO_E_OBJNOTCONNECTED);
}

}  // namespace kyhost
