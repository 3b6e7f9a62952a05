// Faults a host met with the control: presenting that never came back after
// a drag whose mode or layers changed, a scale-bar setting made before
// activation, an out-pointer check that waited for the renderer, and graphic
// elements made before any control.
#include "core/graphic/KyPointGraphicElement.h"
#include "engine/layers/LayerControl.h"
#include "engine/render/RendererControl.h"
#include "engine/render/ScaleBarControl.h"
#include "tests/control/KyMapControlFixture.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace kytest {
namespace {

class MapControlFaultsTest : public MapControlTest {
 protected:
  void HostWithLayer() {
    const std::string base = dir_.Path() + "/square";
    ASSERT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 8, 0}},
                               {{{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {"1"}}}));
    Host();
    PumpPastResize();
    ASSERT_TRUE(AddShapeLayer("square", base + ".shp"));
    ASSERT_TRUE(UpdateAndWait());
  }
  RendererControl* Renderer() const { return pControl_->GetRendererControl(); }

  TempFolder dir_;
};

}  // namespace

// An element made in a process where no control was ever made: the module's
// load installed the engine's style, so it has its symbols and caption style.
TEST(ElementStyleAtLoad, AnElementMadeBeforeAnyControlHasItsLooks) {
  KyPointGraphicElement element(1);
  EXPECT_NE(element.GetSymbolSet(), nullptr);
  EXPECT_NE(element.GetCaptionSymbol(), nullptr);
}

TEST_F(MapControlFaultsTest, PresentingComesBackWhateverChangedDuringTheDrag) {
  HostWithLayer();
  struct Case {
    const char* what;
    KyMapViewModeEnum press;
    std::function<void()> during;
  };
  const Case cases[] = {
      {"pan, then normal mode", KyPanMode, [&] { pControl_->put_MouseMode(KyNormalMode); }},
      {"zoom in, then pan mode", KyZoomInMode, [&] { pControl_->put_MouseMode(KyPanMode); }},
      {"pan, then the last layer removed", KyPanMode, [&] { pControl_->GetLayerControl()->RemoveAllLayers(); }},
  };
  int x = 60;  // each press elsewhere: two at one place would be a double click
  for (const Case& c : cases) {
    ASSERT_EQ(pControl_->put_MouseMode(c.press), S_OK);
    Mouse(WM_LBUTTONDOWN, x, 100);
    Mouse(WM_MOUSEMOVE, x + 50, 130);
    EXPECT_TRUE(Renderer()->IsIdlePresentSuspended()) << c.what;
    c.during();
    Mouse(WM_LBUTTONUP, x + 50, 130);
    EXPECT_FALSE(Renderer()->IsIdlePresentSuspended()) << c.what;
    x += 80;
  }
}

TEST_F(MapControlFaultsTest, AScaleBarHiddenBeforeActivationStaysHidden) {
  ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&pControl_), S_OK);
  pControl_->AddRef();
  ASSERT_EQ(pControl_->put_ScaleBarVisible(VARIANT_FALSE), S_OK);
  VARIANT_BOOL visible = VARIANT_TRUE;
  ASSERT_EQ(pControl_->get_ScaleBarVisible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);
  ASSERT_EQ(host_.HostControl(pControl_->GetControllingUnknown(), hFrame_, {0, 0, kWidth, kHeight}, true), S_OK);
  hControl_ = host_.GetControlWindow();
  ASSERT_EQ(pControl_->get_ScaleBarVisible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);
  EXPECT_FALSE(Renderer()->IsScaleBarVisible());
}

TEST_F(MapControlFaultsTest, ANullOutPointerIsRefusedAtOnce) {
  HostWithLayer();
  EXPECT_EQ(pControl_->GetFIDFromMousePoint(nullptr, 10, 10, VARIANT_TRUE, nullptr), E_POINTER);
}

}  // namespace kytest
