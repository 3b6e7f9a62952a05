// Legends as a host builds them: element objects made by ProgID, nested,
// handed to a legend and updated; what each refuses; element objects whose
// elements went with a replaced content, and Legends kept past the control.
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

// Creation is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value. A failure is recorded and the test goes on with whatever the pointer holds, so a caller
// that goes on to use the object may want its own ASSERT_TRUE.
template <class I>
CComPtr<I> Make(const char16_t* progId) {
  CComPtr<I> object;
  // The failure message narrows the ProgID one code unit at a time, which is right only for ASCII
  // names.
  EXPECT_EQ(object.CoCreateInstance(progId), S_OK)
      << std::string(progId, progId + std::char_traits<char16_t>::length(progId));
  return object;
}

// Layouts and legends are handed elements as ILegendElement, while the tests hold the specific
// interfaces, so each object is queried here first. The object must not be null, since it is
// dereferenced without a check. The reference gained belongs to the returned pointer.
CComPtr<ILegendElement> AsElement(IUnknown* object) {
  CComPtr<ILegendElement> element;
  EXPECT_EQ(object->QueryInterface(IID_ILegendElement, reinterpret_cast<void**>(&element)), S_OK);
  return element;
}

class KyLegendsHostTest : public KyMapHostTest {
 protected:
  // Needs map_, so Host() must have run and Close() must not. The returned pointer holds its own
  // reference and can be kept after map_ is released.
  CComPtr<ILegends> GetLegends() {
    CComPtr<ILegends> legends;
    EXPECT_EQ(map_->get_Legends(&legends), S_OK);
    return legends;
  }
};

}  // namespace

TEST_F(KyLegendsHostTest, ElementObjectsStoreWhatTheyAreGiven) {
  // Host() is not called in this test: the element objects are made and edited with no control at
  // all.
  auto box = Make<ISolidColorFillBoxLegendElement>(u"KyMap.SolidColorFillBoxLegendElement");
  LONG width = 0, height = 0;
  ASSERT_EQ(box->get_Width(&width), S_OK);
  ASSERT_EQ(box->get_Height(&height), S_OK);
  EXPECT_EQ(width, 24);
  EXPECT_EQ(height, 24);
  KyTestBstr name;
  ASSERT_EQ(box->get_Name(name.Out()), S_OK);
  EXPECT_EQ(name.Text(), u"");
  CComPtr<IFillSymbol> fill;
  ASSERT_EQ(box->get_FillSymbol(&fill), S_OK);
  // The colour is written through one symbol pointer and read through a second one fetched
  // afterwards. That would fail if get_FillSymbol handed out a detached copy. Pure green reads the
  // same in RGB and BGR order, so the check does not depend on the byte order of OLE_COLOR.
  ASSERT_EQ(fill->put_Color(0x00FF00), S_OK);
  CComPtr<IFillSymbol> again;
  ASSERT_EQ(box->get_FillSymbol(&again), S_OK);
  OLE_COLOR colour = 0;
  ASSERT_EQ(again->get_Color(&colour), S_OK);
  EXPECT_EQ(colour, 0x00FF00u) << "the element's own symbol";

  auto text = Make<ITextLegendElement>(u"KyMap.TextLegendElement");
  VARIANT_BOOL flag = VARIANT_FALSE;
  ASSERT_EQ(text->put_HorizontalCenter(VARIANT_TRUE), S_OK);
  ASSERT_EQ(text->get_HorizontalCenter(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  // The flag is VARIANT_TRUE (-1) before this call, so reading VARIANT_FALSE afterwards proves
  // that 1 was stored as false and not merely ignored.
  ASSERT_EQ(text->put_HorizontalCenter(1), S_OK);
  ASSERT_EQ(text->get_HorizontalCenter(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE) << "only -1 sets a flag";
  ASSERT_EQ(text->put_UnderLineStyle(VARIANT_TRUE), S_OK);
  ASSERT_EQ(text->get_UnderLineStyle(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  ASSERT_EQ(text->put_Text(Text("Roads").Get()), S_OK);
  KyTestBstr value;
  ASSERT_EQ(text->get_Text(value.Out()), S_OK);
  EXPECT_EQ(value.Text(), u"Roads");

  struct Kind {
    const char16_t* progId;
    LONG type;
  };
  // Each class is created straight through ILegendElement, so the loop checks the common interface
  // along with the type number.
  for (const Kind k : {Kind{u"KyMap.TextLegendElement", 1}, Kind{u"KyMap.SolidColorFillBoxLegendElement", 2},
                       Kind{u"KyMap.HorizontalLayoutLegendElement", 3}, Kind{u"KyMap.VerticalLayoutLegendElement", 4},
                       Kind{u"KyMap.HorizontalBarLegendElement", 5}, Kind{u"KyMap.VerticalBarLegendElement", 6},
                       Kind{u"KyMap.PieChartLegendElement", 7}, Kind{u"KyMap.BubbleChartLegendElement", 8}}) {
    auto element = Make<ILegendElement>(k.progId);
    // Make only records a failure, and the next call would go through a null pointer.
    ASSERT_TRUE(element);
    LONG type = 0;
    ASSERT_EQ(element->get_ElementType(&type), S_OK);
    EXPECT_EQ(type, k.type);
  }
}

TEST_F(KyLegendsHostTest, LegendsAreBuiltAndWhatIsRefused) {
  Host();
  CComPtr<ILegends> legends = GetLegends();
  ASSERT_TRUE(legends);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(legends->AddLegend(Text("key").Get(), KyBottomRight, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // A duplicate name is refused through the flag, not the HRESULT. The position differs from the
  // first call, so the name alone decides. The flag was true before, so the false was written by
  // this call.
  ASSERT_EQ(legends->AddLegend(Text("key").Get(), KyTopLeft, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  CComPtr<ILegend> missing, legend;
  // An unknown name also gives S_OK, with a null pointer, so a caller has to test the pointer.
  ASSERT_EQ(legends->GetLegend(Text("other").Get(), &missing), S_OK);
  EXPECT_FALSE(missing);
  ASSERT_EQ(legends->GetLegend(Text("key").Get(), &legend), S_OK);
  ASSERT_TRUE(legend);

  auto column = Make<IVerticalLayoutLegendElement>(u"KyMap.VerticalLayoutLegendElement");
  auto title = Make<ITextLegendElement>(u"KyMap.TextLegendElement");
  ASSERT_EQ(title->put_Name(Text("title").Get()), S_OK);
  // The twin is refused below and so never joins a tree. That leaves it free to serve later as an
  // element that no legend has held.
  auto twin = Make<ITextLegendElement>(u"KyMap.TextLegendElement");
  ASSERT_EQ(twin->put_Name(Text("title").Get()), S_OK);
  ASSERT_EQ(column->AddLegendElement(AsElement(title), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(column->AddLegendElement(AsElement(twin), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "a second child of the same name";
  // The cycle checks start with the shortest one, a layout that would be its own parent.
  ASSERT_EQ(column->AddLegendElement(AsElement(column), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "a layout into itself";
  auto row = Make<IHorizontalLayoutLegendElement>(u"KyMap.HorizontalLayoutLegendElement");
  ASSERT_EQ(row->AddLegendElement(AsElement(title), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "a child already given to another layout";
  // After this the tree is row > column > title. Adding row to column next would close the loop
  // row > column > row.
  ASSERT_EQ(row->AddLegendElement(AsElement(column), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(column->AddLegendElement(AsElement(row), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "a layout into one of its own children";
  ASSERT_EQ(row->AddLegendElement(nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // The legend now holds the whole tree through its root, row. The test's pointers to title and
  // column keep reaching elements inside it.
  ASSERT_EQ(legend->SetLegendElement(AsElement(row)), S_OK);
  ASSERT_EQ(legends->Update(), S_OK);
  // The objects go on editing the elements inside the legend.
  ASSERT_EQ(title->put_Text(Text("Changed").Get()), S_OK);
  ASSERT_EQ(legends->Update(), S_OK);

  // A new content deletes the old tree: its objects answer, not crash.
  auto box = Make<ISolidColorFillBoxLegendElement>(u"KyMap.SolidColorFillBoxLegendElement");
  ASSERT_EQ(legend->SetLegendElement(AsElement(box)), S_OK);
  // The title sits two levels below the root, so its answer shows that the replacement reaches the
  // whole tree and not just the element that was set.
  EXPECT_EQ(title->put_Text(Text("gone").Get()), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(row->AddLegendElement(AsElement(twin), &ok), CO_E_OBJNOTCONNECTED);
  // The flag has been false since the null child was refused, so this shows only that the failing
  // call does not set it to true.
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(legends->Update(), S_OK);
  // A second legend cannot take an element the first one holds.
  ASSERT_EQ(legends->AddLegend(Text("second").Get(), KyTopLeft, &ok), S_OK);
  CComPtr<ILegend> second;
  ASSERT_EQ(legends->GetLegend(Text("second").Get(), &second), S_OK);
  // SetLegendElement has no flag to report a refusal and answers S_OK here as well. The put_Width
  // that follows shows that the box still reaches its element after the attempt.
  ASSERT_EQ(second->SetLegendElement(AsElement(box)), S_OK);
  ASSERT_EQ(box->put_Width(40), S_OK);
  ASSERT_EQ(legends->Update(), S_OK);

  // Kept past the control: every member answers CO_E_OBJNOTCONNECTED.
  Close();
  map_.Release();
  // The test still holds references to legends, legend and box, so the objects themselves are
  // alive. What they refer to went with the control, and they must notice that.
  EXPECT_EQ(legends->Update(), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(legends->AddLegend(Text("late").Get(), KyTopLeft, &ok), CO_E_OBJNOTCONNECTED);
  // The twin was never part of a legend, so this error comes from the legend and not from the
  // element passed in.
  EXPECT_EQ(legend->SetLegendElement(AsElement(twin)), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(box->put_Width(10), CO_E_OBJNOTCONNECTED) << "its legend went with the control";
  // One a client made has no control behind it.
  auto made = Make<ILegends>(u"KyMap.Legends");
  EXPECT_EQ(made->Update(), CO_E_OBJNOTCONNECTED);
}

// A pie key bound to a chart layer forgets it when the layer is removed:
// the next update draws no key instead of reading a freed layer.
TEST_F(KyLegendsHostTest, ChartKeysForgetARemovedLayer) {
  Host();
  CComPtr<ILayers> layers = GetLayers();
  VARIANT_BOOL ok = VARIANT_FALSE;
  // Counted before the layer is added, so that a completion arriving early is not missed by the
  // wait below.
  const int before = pSink_->Count(Ev::OnLayerConnectionCompleted);
  ASSERT_EQ(layers->AddChartLayer(Text("charts").Get(), Text("").Get(), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) > before; }));
  CComPtr<IChartLayer> layer;
  ASSERT_EQ(layers->GetLayerAsChart(Text("charts").Get(), &layer), S_OK);
  ASSERT_TRUE(layer);
  auto define = Make<IPieChartDefine>(u"KyMap.PieChartDefine");
  CComPtr<IChartDefine> common;
  // SetChartDefine takes the common IChartDefine, so the pie definition is queried for it first.
  ASSERT_EQ(define->QueryInterface(IID_IChartDefine, reinterpret_cast<void**>(&common)), S_OK);
  ASSERT_EQ(layer->SetChartDefine(common, &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);

  auto key = Make<IPieChartLegendElement>(u"KyMap.PieChartLegendElement");
  // The key is bound to its layer before it enters a legend, so the first update already has a
  // layer to work from.
  ASSERT_EQ(key->SetChartLayer(layer), S_OK);
  ASSERT_EQ(key->put_Width(80), S_OK);
  CComPtr<ILegends> legends = GetLegends();
  ASSERT_EQ(legends->AddLegend(Text("pie").Get(), KyTopLeft, &ok), S_OK);
  CComPtr<ILegend> legend;
  ASSERT_EQ(legends->GetLegend(Text("pie").Get(), &legend), S_OK);
  ASSERT_EQ(legend->SetLegendElement(AsElement(key)), S_OK);
  ASSERT_EQ(legends->Update(), S_OK);
  // The layer pointer is still held here, so the wrapper outlives the layer it stands for. The key
  // also stays in the legend, which makes the next update meet a key whose layer has gone.
  ASSERT_EQ(layers->RemoveLayer(Text("charts").Get()), S_OK);
  ASSERT_EQ(legends->Update(), S_OK);
  ASSERT_EQ(key->SetChartLayer(layer), S_OK);  // a wrapper of a removed layer binds nothing
  ASSERT_EQ(legends->Update(), S_OK);
}

}  // namespace kyhost
