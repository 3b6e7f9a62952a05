// The renderer's label manager in a real redraw: each layer is queried with
// its attributes exactly when a label of it shows at the scale (or its theme
// needs them), a layer hidden at the scale is still labelled, the labels are
// drawn after the layers, and the label pass keeps the redraw's timing apart.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/symbols/KyTextSymbol.h"
#include "tests/engine/render/KyRendererFixture.h"

using namespace kytest;

namespace {

// The shapefile access, noting what each query asked for.
class RecordingAccess : public KyShpFileMapAccess {
 public:
  using KyShpFileMapAccess::KyShpFileMapAccess;
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override {
    queries.push_back(withAttributes);
    return KyShpFileMapAccess::Query(box, view, withAttributes, cancel);
  }
  std::vector<bool> queries;  // read by the test while the renderer is idle
};

std::atomic<std::int64_t> g_ticks{0};
// Each reading one second after the last.
std::int64_t SecondsClock() { return g_ticks += 1000; }

class RendererLabels : public RendererFixture {
 protected:
  void SetUp() override {
    RendererFixture::SetUp();
    renderer_.SetLabelPass(nullptr);  // the renderer's own label manager, not the fixture's
    layers_.SetLabelControl(renderer_.GetLabelControl());
  }
  void TearDown() override {
    if (g_Logger) g_Logger->SetClock(nullptr);
    RendererFixture::TearDown();
  }

  // A red square layer over x 0..100 whose one feature is named "Wx".
  RecordingAccess* AddLayer(const std::string& name) {
    const std::string base = folder_.Path() + "/" + name;
    EXPECT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"NAME", FTString, 10, 0}},
                               {{{{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}}, {"Wx"}}}));
    auto* access = new RecordingAccess(base + ".shp", nullptr);
    EXPECT_TRUE(access->Connect(nullptr));
    EXPECT_GE(layers_.AddLayer(name, access), 0);
    auto* layer = static_cast<KyShapeMapLayer*>(layers_.FindLayer(name));
    layer->GetSymbolSetMap()->Find(0)->GetFillSymbol()->SetColor(kRed);
    return access;
  }
  KyLabel* AddLabel(const std::string& layer, const std::string& expression) {
    LabelControl* labels = renderer_.GetLabelControl();
    auto* label = new KyLabel(layers_.FindLayer(layer), expression, labels->GetRectList());
    EXPECT_TRUE(label->IsExpressionValid());
    label->GetTextSymbol()->SetFontColor(kBlue);
    label->GetTextSymbol()->SetOutlineEnable(false);
    label->GetTextSymbol()->SetFontSize(20);
    labels->AddLabel(label);
    return label;
  }
  void RedrawAndWait() {
    const std::size_t before = Completions();
    renderer_.Redraw();
    ASSERT_TRUE(PumpUntil([&] { return Completions() > before; }));
    renderer_.WaitForIdle(false);
  }
  static int BluePixels(const DcSnapshot& map) {
    int n = 0;
    for (int y = 0; y < map.Height(); ++y)
      for (int x = 0; x < map.Width(); ++x) {
        const COLORREF p = map.At(x, y);
        if (GetBValue(p) > 120 && GetRValue(p) < 100 && GetGValue(p) < 100) ++n;
      }
    return n;
  }
  static void HideAtCurrentScale(KyVisibility& v, double scale) {
    v.SetUseMapScale(true);
    v.SetMinMapScale(scale * 2);
    v.SetMaxMapScale(scale * 4);
  }
};

TEST_F(RendererLabels, EachLayerIsQueriedWithAttributesOnlyWhileOneOfItsLabelsShows) {
  struct Case {
    const char* name;
    bool layerShown;
    std::vector<bool> labelsShown;  // one label per entry
    std::vector<bool> queries;      // what the layer's queries asked for
    bool filled;                    // the layer was drawn
    bool labelled;
  } cases[] = {
      {"no label", true, {}, {false}, true, false},
      {"label hidden at the scale", true, {false}, {false}, true, false},
      {"label shown", true, {true}, {true}, true, true},
      {"layer hidden, label shown: queried and labelled, not drawn", false, {true}, {true}, false, true},
      {"layer and label hidden: not queried", false, {false}, {}, false, false},
      {"first label hidden, second shown", true, {false, true}, {true}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layers_.RemoveAllLayers();
    RecordingAccess* access = AddLayer("L");
    renderer_.ZoomFullExtent();
    const double scale = renderer_.GetMapScale();
    KyLayer* layer = layers_.FindLayer("L");
    if (!c.layerShown) HideAtCurrentScale(layer->GetVisibility(), scale);
    for (bool shown : c.labelsShown) {
      KyLabel* label = AddLabel("L", "{NAME}");
      if (!shown) HideAtCurrentScale(label->GetVisibility(), scale);
    }
    RedrawAndWait();
    EXPECT_EQ(access->queries, c.queries);
    DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
    EXPECT_EQ(map.At(60, 40) == kRed, c.filled);
    EXPECT_EQ(BluePixels(map) > 20, c.labelled);
  }
  layers_.RemoveAllLayers();
  EXPECT_EQ(renderer_.GetLabelControl()->GetLabelCount(), 0u) << "the labels went with their layers";
}

TEST_F(RendererLabels, LabelsAreDrawnOverEveryLayer) {
  AddLayer("L");
  AddLabel("L", "{NAME}");
  AddSquareLayer("over", 0, 100, kGreen);  // drawn after L, before the labels
  renderer_.ZoomFullExtent();
  RedrawAndWait();
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_GT(BluePixels(map), 20);
  EXPECT_EQ(map.At(60, 40), kGreen);
}

// The redraw's result counts from its own start, not from the label pass's:
// with every clock reading one second after the last, the redraw reads
// start, label start, label end, end: three seconds, the label pass one.
TEST_F(RendererLabels, TheLabelPassKeepsTheRedrawTimingApart) {
  AddLayer("L");
  AddLabel("L", "{NAME}");
  renderer_.ZoomFullExtent();
  renderer_.WaitForIdle(false);
  g_Logger->SetClock(SecondsClock);
  RedrawAndWait();
  const std::string log = LogText();
  std::vector<std::string> results;
  const std::regex result("Performance Test Result : ([0-9.]+) seconds\\.");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), result); it != std::sregex_iterator(); ++it)
    results.push_back((*it)[1]);
  EXPECT_EQ(results, (std::vector<std::string>{"1.000", "3.000"}));
}

}  // namespace
