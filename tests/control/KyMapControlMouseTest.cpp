// The mouse modes of the hosted map control, driven by input as a display
// delivers it: zooming in by click and by box, zooming out by box, panning
// by drag, the mouse events with their key states, and the release that
// ends a double click.
#include <vector>

#include "core/view/KyViewTransform.h"
#include "engine/render/RendererControl.h"
#include "engine/render/ViewHistoryControl.h"
#include "platform/window/KyWindowSurface.h"
#include "tests/control/KyMapControlFixture.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace kytest {
namespace {

class MapControlMouseTest : public MapControlTest {
 protected:
  void SetUp() override {
    MapControlTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string base = dir_.Path() + "/square";
    ASSERT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 8, 0}},
                               {{{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {"1"}}}));
    Host();
    PumpPastResize();
    ASSERT_TRUE(AddShapeLayer("square", base + ".shp"));
    ASSERT_TRUE(UpdateAndWait());
    ASSERT_TRUE(WaitForPresent());
    pSink_->events.clear();
  }

  RendererControl* Renderer() const { return pControl_->GetRendererControl(); }
  KyViewTransform* View() const { return pControl_->GetView(); }
  // Map units per pixel along x.
  double Wpp() const { return View()->ScreenToWorldX(1) - View()->ScreenToWorldX(0); }
  void SetMode(KyMapViewModeEnum mode) { ASSERT_EQ(pControl_->put_MouseMode(mode), S_OK); }
  // Press, moves and release with the left button.
  void Drag(int x0, int y0, int x1, int y1) {
    Mouse(WM_LBUTTONDOWN, x0, y0);
    Mouse(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
    Mouse(WM_MOUSEMOVE, x1, y1);
    Mouse(WM_LBUTTONUP, x1, y1);
  }
  bool WaitForDraws(int count) {
    return PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == count; });
  }
  bool HistoryHasEarlierView() const {
    KyFloatBox box;
    return pControl_->GetViewHistory()->Back(&box);
  }

  TempFolder dir_;
};

TEST_F(MapControlMouseTest, ZoomInByBoxFitsTheBoxAndAClickChangesNothing) {
  SetMode(KyZoomInMode);
  const double wpp = Wpp();
  const double cx = View()->ScreenToWorldX(150), cy = View()->ScreenToWorldY(100);
  auto surface = KyGetWindowSurface(hControl_);
  const COLORREF before = surface->GetPixel(150, 50);

  Mouse(WM_LBUTTONDOWN, 50, 50);
  Mouse(WM_MOUSEMOVE, 250, 150);
  // The rubber band inverts the pixels it crosses.
  EXPECT_EQ(surface->GetPixel(150, 50), before ^ 0xFFFFFFu);
  Mouse(WM_LBUTTONUP, 250, 150);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 1; }));

  // The box's longer side (200 of 400 pixels) now spans the window, about its centre.
  EXPECT_NEAR(Wpp(), wpp / 2, wpp * 1e-3);
  EXPECT_NEAR(View()->GetCenterX(), cx, wpp);
  EXPECT_NEAR(View()->GetCenterY(), cy, wpp);
  EXPECT_EQ(pSink_->Sequence(),
            (std::vector<DISPID>{Ev::OnLButtonDown, Ev::OnLButtonUp, Ev::OnBeforeMapDrawing, Ev::OnMapDrawCompleted}));
  EXPECT_EQ(pSink_->events.front().numbers, (std::vector<LONG>{50, 50, VARIANT_FALSE, VARIANT_FALSE}));
  ASSERT_EQ(pSink_->Count(Ev::OnMouseMove), 1);
  EXPECT_EQ(pSink_->events[1].numbers, (std::vector<LONG>{250, 150, VARIANT_FALSE, VARIANT_FALSE}));
  EXPECT_FALSE(HistoryHasEarlierView());  // the zoomed view is the only one

  // A click without movement: both events, no zoom, no redraw, no new view.
  pSink_->events.clear();
  const double zoomedWpp = Wpp();
  Mouse(WM_LBUTTONDOWN, 300, 200);
  Mouse(WM_LBUTTONUP, 300, 200);
  Pump(100);
  EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnLButtonDown, Ev::OnLButtonUp}));
  EXPECT_EQ(Wpp(), zoomedWpp);
  EXPECT_FALSE(HistoryHasEarlierView());
}

TEST_F(MapControlMouseTest, ZoomOutByBoxScalesByTheBoxShareOfTheWindow) {
  SetMode(KyZoomOutMode);
  const double wpp = Wpp();
  const double cx = View()->GetCenterX(), cy = View()->GetCenterY();
  // 100 x 50 pixels in a window 400 wide: out by 4, about the centre.
  Drag(100, 100, 200, 150);
  ASSERT_TRUE(WaitForDraws(1));
  EXPECT_NEAR(Wpp(), wpp * 4, wpp * 1e-3);
  EXPECT_NEAR(View()->GetCenterX(), cx, wpp * 1e-3);
  EXPECT_NEAR(View()->GetCenterY(), cy, wpp * 1e-3);

  // A box taller than wide counts its height against the window's: 150 of 300, out by 2.
  const double wider = Wpp();
  Drag(100, 50, 120, 200);
  ASSERT_TRUE(WaitForDraws(2));
  EXPECT_NEAR(Wpp(), wider * 2, wider * 1e-3);
  EXPECT_TRUE(HistoryHasEarlierView());

  // A window without area while the mouse is captured has no share to take.
  const double last = Wpp();
  Mouse(WM_LBUTTONDOWN, 100, 100);
  ASSERT_TRUE(MoveWindow(hControl_, 10, 10, 0, 0, TRUE));
  Mouse(WM_LBUTTONUP, 150, 120);
  EXPECT_EQ(Wpp(), last);
}

TEST_F(MapControlMouseTest, PanByDragMovesTheMapWithTheMouse) {
  SetMode(KyPanMode);
  const double wpp = Wpp();
  const double cx = View()->GetCenterX(), cy = View()->GetCenterY();
  // While dragging, the window shows the map image moved with the mouse: a
  // pixel just right of the square is covered by it once moved 50 right.
  auto surface = KyGetWindowSurface(hControl_);
  const COLORREF square = surface->GetPixel(kWidth / 2, kHeight / 2);
  const COLORREF background = surface->GetPixel(kWidth / 2 + 145, kHeight / 2);
  ASSERT_NE(square, background);
  Mouse(WM_LBUTTONDOWN, 100, 100);
  Mouse(WM_MOUSEMOVE, 150, 120);
  EXPECT_EQ(surface->GetPixel(kWidth / 2 + 145, kHeight / 2), square);
  Mouse(WM_LBUTTONUP, 150, 120);
  ASSERT_TRUE(WaitForDraws(1));

  // The map moved 50 pixels right and 20 down: the view's centre the other way.
  EXPECT_NEAR(View()->GetCenterX(), cx - 50 * wpp, wpp * 1e-3);
  EXPECT_NEAR(View()->GetCenterY(), cy + 20 * wpp, wpp * 1e-3);
  EXPECT_NEAR(Wpp(), wpp, wpp * 1e-6);
  EXPECT_EQ(pSink_->Sequence(),
            (std::vector<DISPID>{Ev::OnLButtonDown, Ev::OnLButtonUp, Ev::OnBeforeMapDrawing, Ev::OnMapDrawCompleted}));
}

TEST_F(MapControlMouseTest, EventsCarryTheKeysAndADoubleClickEndsWithoutARelease) {
  SetMode(KyEditMode);
  KyInjectKey(VK_CONTROL, true);  // the key state changes whether a window has the focus or not
  Mouse(WM_LBUTTONDOWN, 60, 70);
  Mouse(WM_LBUTTONUP, 60, 70);
  KyInjectKey(VK_CONTROL, false);
  KyInjectKey(VK_SHIFT, true);
  Mouse(WM_MOUSEMOVE, 61, 72);
  KyInjectKey(VK_SHIFT, false);
  ASSERT_EQ(pSink_->events.size(), 3u);
  EXPECT_EQ(pSink_->events[0].numbers, (std::vector<LONG>{60, 70, VARIANT_TRUE, VARIANT_FALSE}));
  EXPECT_EQ(pSink_->events[1].numbers, (std::vector<LONG>{60, 70, VARIANT_TRUE, VARIANT_FALSE}));
  EXPECT_EQ(pSink_->events[2].dispid, Ev::OnMouseMove);
  EXPECT_EQ(pSink_->events[2].numbers, (std::vector<LONG>{61, 72, VARIANT_FALSE, VARIANT_TRUE}));

  // Press, release, the second press (a double click) and its release: the
  // second pair gives no event.
  pSink_->events.clear();
  for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(msg, 200, 200);
  EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnLButtonDown, Ev::OnLButtonUp}));
}

TEST_F(MapControlMouseTest, NormalModeAndUnknownModesOnlyReport) {
  const double wpp = Wpp();
  for (int mode : {0, 9}) {
    SCOPED_TRACE(mode);
    SetMode(static_cast<KyMapViewModeEnum>(mode));
    KyMapViewModeEnum stored;
    ASSERT_EQ(pControl_->get_MouseMode(&stored), S_OK);
    EXPECT_EQ(stored, mode);  // kept as given
    Pump(600);                // so the press is not taken for the second of a double click
    pSink_->events.clear();
    Drag(100, 100, 200, 150);
    Pump(100);
    EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnLButtonDown, Ev::OnLButtonUp}));
    EXPECT_EQ(Wpp(), wpp);
  }
}

}  // namespace
}  // namespace kytest
