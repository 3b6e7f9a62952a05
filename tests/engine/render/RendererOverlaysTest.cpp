// What the renderer draws after the layers: the blocks of 3D-themed layers
// in the redraw, and the legends over the map in every present.
#include <gtest/gtest.h>

#include "core/data/KyRefMapAccess.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionPainter.h"
#include "engine/legends/KyLegend.h"
#include "engine/legends/KySolidColorFillBoxLegendElement.h"
#include "engine/themes/KyMapTheme3D.h"
#include "tests/engine/render/KyRendererFixture.h"

using namespace kytest;

namespace {

// A shapefile source refilled at every query, as a source of one box at a
// time is: the records of the last query are destroyed.
class RefillingAccess : public KyShpFileMapAccess {
 public:
  using KyShpFileMapAccess::KyShpFileMapAccess;
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override {
    GetObjectSet()->Clear();
    LoadRecords();
    return KyShpFileMapAccess::Query(box, view, withAttributes, cancel);
  }
};

class RendererOverlays : public RendererFixture {
 protected:
  void RedrawAndWait() {
    const std::size_t before = Completions();
    renderer_.Redraw();
    ASSERT_TRUE(PumpUntil([&] { return Completions() > before; }));
    renderer_.WaitForIdle(false);
  }

  // A 3D-themed block over x 20..80, y 20..60, 30 high, over access.
  KyShapeMapLayer* AddBlockLayer(const std::string& name, KyShpFileMapAccess* access) {
    EXPECT_GE(layers_.AddLayer(name, access), 0);
    auto* layer = static_cast<KyShapeMapLayer*>(layers_.FindLayer(name));
    auto* theme = new KyMapTheme3D(layer);
    EXPECT_TRUE(theme->SetHeightFieldName("H"));
    layer->SetTheme(theme);
    layer->GetSymbolSetMap()->Find(0)->GetFillSymbol()->SetColor(kRed);
    return layer;
  }
  std::string WriteBlock(const std::string& name) {
    const std::string base = folder_.Path() + "/" + name;
    EXPECT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"H", FTInteger, 5, 0}},
                               {{{{{20, 20}, {20, 60}, {80, 60}, {80, 20}, {20, 20}}}, {"30"}}}));
    return base + ".shp";
  }
  // The map box 0..100 on both axes, one map unit a pixel (150 high).
  void ShowHundred() { renderer_.SetMapExtent(0, -25, 200, 125); }
};

// The block's roof stands 30 map units above its footprint on the map image.
TEST_F(RendererOverlays, ThreeDThemedLayerShowsItsBlocks) {
  auto* access = new KyShpFileMapAccess(WriteBlock("blocks"), nullptr);
  ASSERT_TRUE(access->Connect(nullptr));
  AddBlockLayer("blocks", access);
  ShowHundred();
  RedrawAndWait();
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  KyViewTransform* view = renderer_.GetView();
  const int x = view->WorldToScreenX(50);
  // Inside the roof only (above the footprint's north edge) and on the south wall.
  EXPECT_EQ(map.At(x, view->WorldToScreenY(75)), kRed);
  EXPECT_EQ(map.At(x, view->WorldToScreenY(30)), KyExtrusionPainter::DarkShade(kRed));
}

// A reference layer re-queries the source the queued blocks point into: the
// blocks are painted before their records go.
TEST_F(RendererOverlays, BlocksAreDrawnBeforeTheirSourceIsRefilled) {
  auto* access = new RefillingAccess(WriteBlock("blocks"), nullptr);
  ASSERT_TRUE(access->Connect(nullptr));
  AddBlockLayer("blocks", access);
  ASSERT_GE(layers_.AddLayer("copy", new KyRefMapAccess("ref://blocks", access, nullptr)), 0);
  static_cast<KyShapeMapLayer*>(layers_.FindLayer("copy"))
      ->GetSymbolSetMap()
      ->Find(0)
      ->GetFillSymbol()
      ->SetColor(kBlue);
  ShowHundred();
  RedrawAndWait();
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  KyViewTransform* view = renderer_.GetView();
  const int x = view->WorldToScreenX(50);
  EXPECT_EQ(map.At(x, view->WorldToScreenY(75)), kRed);   // the roof, painted first
  EXPECT_EQ(map.At(x, view->WorldToScreenY(40)), kBlue);  // the copy drawn over the footprint
}

// Present puts the legends over the map image in the window; a resize only
// moves them.
TEST_F(RendererOverlays, PresentDrawsTheLegends) {
  AddTwoLayers();
  auto* legend = new KyLegend("legend");
  legend->SetPositionType(KyLegend::kTopLeft);
  auto* box = new KySolidColorFillBoxLegendElement("box");
  box->SetWidth(20);
  box->SetHeight(20);
  box->GetFillSymbol()->SetColor(kGreen);
  legend->SetLegendElement(box);
  ASSERT_TRUE(legends_.AddLegend(legend));
  legends_.UpdateLegends(nullptr, kWidth, kHeight);
  RedrawAndWait();
  renderer_.Present();
  EXPECT_EQ(WindowPixel(22, 22), kGreen);  // 10 from the edges, 2 of margins
  EXPECT_EQ(WindowPixel(kAx, kAy), kRed);
  legend->SetPositionType(KyLegend::kBottomRight);
  legends_.PlaceLegends(kWidth, kHeight);
  renderer_.Present();
  EXPECT_NE(WindowPixel(22, 22), kGreen);
  EXPECT_EQ(WindowPixel(kWidth - 22, kHeight - 22), kGreen);
}

}  // namespace
