// The map control on a real X server, hosted in a shown frame window: its
// window appears at its size, a drag given through XTest pans the view as the
// same drag given to a headless window does, the screen shows the picture
// SaveMapToFile writes, the user's resize of the frame resizes the map once
// after the debounce, and closing the frame while a redraw runs ends cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "control/KyMapControl.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRequest.h"
#include "engine/render/RendererControl.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/KyControlHost.h"
#include "platform/window/WinUser.h"
#include "tests/control/KyMapControlFixture.h"
#include "tests/display/KyXClient.h"
#include "tests/engine/support/KyShapefileFixture.h"
#include "tests/support/KyImageFile.h"
#include "tests/support/KyXvfb.h"

namespace kytest {
namespace {

class MapControlDisplayTest;
// FrameProc is a plain callback with no object of its own, so it reaches the running fixture
// through this pointer. While it is null the frame gets only default handling.
MapControlDisplayTest* g_test = nullptr;

class MapControlDisplayTest : public ::testing::Test {
 protected:
  // Size of the map and the border around it. The frame's client area is 420 by 320, so the
  // control sits at (10, 10) with 400 by 300 left for it.
  static constexpr int kWidth = 400, kHeight = 300, kMargin = 10;

  void SetUp() override {
    std::string why;
    if (!KyXvfb::ForProcess(&why)) GTEST_SKIP() << "no X server: " << why;
    ASSERT_TRUE(x_.Connect());
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // A window class name can be registered only once per process, while SetUp runs for each test.
    // The static keeps the first result for the later tests.
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "KyDisplayMapFrame";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    // Set before the frame is created, because creating a window already sends messages to
    // FrameProc.
    g_test = this;
    hFrame_ = CreateWindowExA(0, "KyDisplayMapFrame", "map", WS_VISIBLE, 0, 0, kWidth + 2 * kMargin,
                              kHeight + 2 * kMargin, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hFrame_, nullptr);
  }
  void TearDown() override {
    CloseMap();
    // Null when the test has closed the frame itself; WM_CLOSE then led to its destruction, and it
    // must not be destroyed twice.
    if (hFrame_) DestroyWindow(hFrame_);
    g_test = nullptr;
    CoUninitialize();
  }

  // The host's frame: the map fills it but for the margin; the close button
  // closes the map, then the frame.
  static LRESULT FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // hControl_ is null before ShowMap and after CloseMap, so sizes that arrive then move nothing.
    // With a map, a client area of 500 by 360 gives the control 480 by 340.
    MapControlDisplayTest* t = g_test;
    if (t && msg == WM_SIZE && t->hControl_)
      MoveWindow(t->hControl_, kMargin, kMargin, LOWORD(lParam) - 2 * kMargin, HIWORD(lParam) - 2 * kMargin, TRUE);
    // The control goes first, while its parent window still exists; DefWindowProcA then destroys
    // the frame. The null hFrame_ tells both the waiting test and TearDown that the frame is gone.
    if (t && msg == WM_CLOSE) {
      t->CloseMap();
      t->hFrame_ = nullptr;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
  }

  // Hosts the control, adds the layer, draws and waits for the screen to show it.
  void ShowMap(const std::string& shp) {
    ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&pControl_), S_OK);
    // CreateInstance hands back an object with no references. This one belongs to the fixture and
    // is given up in CloseMap.
    pControl_->AddRef();
    ASSERT_EQ(host_.HostControl(pControl_->GetControllingUnknown(), hFrame_,
                                {kMargin, kMargin, kMargin + kWidth, kMargin + kHeight}, true),
              S_OK);
    hControl_ = host_.GetControlWindow();
    xControl_ = KyGetDisplayWindowId(hControl_);
    ASSERT_NE(xControl_, 0u);
    CComObject<EventSink>* sink;
    ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
    // The sink starts without references too, so the fixture's smart pointer takes hold of it
    // before the host is given it.
    pSink_ = sink;
    DWORD cookie = 0;
    ASSERT_EQ(host_.Advise(static_cast<IDispatch*>(sink), DIID__IKyMapControlEvents, &cookie), S_OK);
    ASSERT_EQ(pControl_->put_ScaleBarVisible(VARIANT_FALSE), S_OK);
    // Lets any resize debounce started by the hosting run out, so that its redraw does not fall
    // into the draw counts the tests take later.
    Pump(kResizeDebounceMs + 150);
    AccessControl* access = pControl_->GetAccessControl();
    // The queue owns the request from here and deletes it once it has run.
    access->AddRequest(new KyConnectionRequest(access, "layer", shp));
    ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) == 1; }));
    ASSERT_TRUE(UpdateAndWait());
    // A completed draw need not have reached the X server yet, so the screen is polled until it
    // agrees with the map image.
    ASSERT_TRUE(PumpUntil([&] { return ScreenShowsMap(); }));
  }
  // Runs twice when the frame is closed by its button: from WM_CLOSE and again from TearDown.
  // Clearing pControl_ keeps the second run from releasing it again. xControl_ keeps its value, so
  // a test can still ask the server about the old window.
  void CloseMap() {
    host_.Close();
    if (pControl_) pControl_->Release();
    pControl_ = nullptr;
    hControl_ = nullptr;
  }
  bool UpdateAndWait() {
    // Read before Update, so a draw that completes during the call still counts as new.
    const int before = pSink_->Count(Ev::OnMapDrawCompleted);
    return pControl_->Update() == S_OK &&
           PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > before; });
  }
  // The time is only against a hang: sanitizer builds run many times slower.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000) { return KyPumpMessagesUntil(done, ms); }
  void Pump(DWORD ms) {
    // The condition never holds, so messages are handled for the whole time given.
    KyPumpMessagesUntil([] { return false; }, ms);
  }

  // The map image's pixel as 0x00RRGGBB.
  std::uint32_t MapPixel(int x, int y) const {
    const KyMemoryBitmap* map = pControl_->GetRendererControl()->GetMapBitmap();
    // Rows are stored bottom-up with three bytes a pixel, blue first. In a map 300 high, y = 0
    // reads row 299 and y = 150 reads row 149.
    const BYTE* p = static_cast<const BYTE*>(map->GetBits()) + (map->GetHeight() - 1 - y) * map->GetStride() + x * 3;
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
  bool ScreenShowsMap() {
    // Compares only the centre pixel, (200, 150), which is cheap enough to poll. An empty answer
    // from the server counts as not shown yet.
    const std::vector<std::uint32_t> px = x_.Image(xControl_, kWidth / 2, kHeight / 2, 1, 1);
    return !px.empty() && px[0] == MapPixel(kWidth / 2, kHeight / 2);
  }
  // World units per pixel, taken as the distance between two neighbouring pixel columns.
  double Wpp() const {
    KyViewTransform* v = pControl_->GetView();
    return v->ScreenToWorldX(1) - v->ScreenToWorldX(0);
  }
  std::string Square() {
    const std::string base = dir_.Path() + "/square";
    // The ring runs clockwise, as the shapefile format wants for an outer ring, and ends on its
    // first point.
    EXPECT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 8, 0}},
                               {{{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {"1"}}}));
    return base + ".shp";
  }

  KyXClient x_;
  TempFolder dir_;
  HWND hFrame_ = nullptr;
  KyControlHost host_;
  CComObject<KyMapControl>* pControl_ = nullptr;
  CComPtr<EventSink> pSink_;
  HWND hControl_ = nullptr;
  std::uint32_t xControl_ = 0;
};

TEST_F(MapControlDisplayTest, TheMapAppearsAtItsSizeAndTheScreenShowsTheSavedPicture) {
  ShowMap(Square());
  int x, y, w, h;
  ASSERT_TRUE(x_.Geometry(xControl_, &x, &y, &w, &h));
  // The position is relative to the parent window, hence the margin and not a place on the screen.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{kMargin, kMargin, kWidth, kHeight}));
  EXPECT_TRUE(x_.Viewable(xControl_));

  const std::string file = dir_.Path() + "/map.png";
  VARIANT_BOOL saved = VARIANT_FALSE;
  BSTR name = SysAllocString(std::u16string(file.begin(), file.end()).c_str());
  ASSERT_EQ(pControl_->SaveMapToFile(name, &saved), S_OK);
  SysFreeString(name);
  ASSERT_EQ(saved, VARIANT_TRUE);
  KyRgbaImage png;
  ASSERT_TRUE(KyReadImage(file, &png));
  ASSERT_EQ(png.width, kWidth);
  ASSERT_EQ(png.height, kHeight);
  const std::vector<std::uint32_t> screen = x_.Image(xControl_, 0, 0, kWidth, kHeight);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth * kHeight));
  // Inside the one-pixel frame the window draws around the map.
  int differ = 0;
  for (int yy = 1; yy < kHeight - 1; ++yy)
    for (int xx = 1; xx < kWidth - 1; ++xx) {
      // Four bytes a pixel, top row first: pixel (1, 1) starts at byte (1 * 400 + 1) * 4 = 1604.
      // The alpha byte is left out of the comparison.
      const std::uint8_t* p = &png.bgra[(static_cast<std::size_t>(yy) * kWidth + xx) * 4];
      const std::uint32_t saved_px = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      // Counts the mismatches, so a bad picture gives one failure with a number instead of up to
      // 118604 of them.
      differ += screen[yy * kWidth + xx] != saved_px;
    }
  EXPECT_EQ(differ, 0);
}

TEST_F(MapControlDisplayTest, AnXTestDragPansTheViewAsTheHeadlessDragDoes) {
  ShowMap(Square());
  ASSERT_EQ(pControl_->put_MouseMode(KyPanMode), S_OK);
  // Scale, centre and draw count are all taken before the drag, as the expected values are worked
  // out from the view it starts in.
  const double wpp = Wpp();
  const double cx = pControl_->GetView()->GetCenterX(), cy = pControl_->GetView()->GetCenterY();
  const int before = pSink_->Count(Ev::OnMapDrawCompleted);
  int rx, ry;
  // XTest moves the pointer in screen coordinates, so the start point is translated from the
  // control's own.
  x_.ToRoot(xControl_, 100, 100, &rx, &ry);
  x_.MovePointer(rx, ry);
  x_.Button(1, true);
  // The input comes through a separate connection, and the control handles it on this thread only
  // while messages are pumped.
  Pump(30);
  x_.MovePointer(rx + 25, ry + 10);
  Pump(30);
  x_.MovePointer(rx + 50, ry + 20);
  Pump(30);
  x_.Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > before; }));
  // The map follows the pointer: 50 pixels to the right move the centre 50 pixels' worth west, and
  // 20 down move it north, since world y grows upwards. The tolerance is a thousandth of a pixel.
  EXPECT_NEAR(pControl_->GetView()->GetCenterX(), cx - 50 * wpp, wpp * 1e-3);
  EXPECT_NEAR(pControl_->GetView()->GetCenterY(), cy + 20 * wpp, wpp * 1e-3);
  // The screen shows the moved map.
  EXPECT_TRUE(PumpUntil([&] { return ScreenShowsMap(); }));
}

TEST_F(MapControlDisplayTest, TheUsersResizeOfTheFrameResizesTheMapOnceAfterTheDebounce) {
  ShowMap(Square());
  const int draws = pSink_->Count(Ev::OnBeforeMapDrawing);
  xcb_window_t frame = KyGetDisplayWindowId(hFrame_);
  // Four client sizes 40 ms apart, from 440 by 330 to 500 by 360, as a border being dragged would
  // give.
  for (int step = 1; step <= 4; ++step) {
    x_.Resize(frame, kWidth + 2 * kMargin + 20 * step, kHeight + 2 * kMargin + 10 * step);
    Pump(40);
  }
  const auto last = std::chrono::steady_clock::now();
  // The control's window follows at once; the map waits for the debounce.
  ASSERT_TRUE(PumpUntil([&] {
    RECT rc;
    GetClientRect(hControl_, &rc);
    // The last frame size less both margins: 500 - 20 = 480 and 360 - 20 = 340.
    return rc.right == kWidth + 80 && rc.bottom == kHeight + 40;
  }));
  int w = 0, h = 0;
  Pump(100);
  // On a slow run the debounce may already be over and the map rightly resized, so the old size is
  // checked only while there is time left. The 50 ms taken off cover the 40 ms pump between the
  // last resize and the clock reading.
  if (std::chrono::steady_clock::now() - last < std::chrono::milliseconds(kResizeDebounceMs - 50)) {
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    EXPECT_EQ(w, kWidth);
  }
  ASSERT_TRUE(PumpUntil([&] {
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    return w == kWidth + 80 && h == kHeight + 40;
  }));
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > 1; }));
  // Waits out another debounce, so that a surplus second redraw would show in the count below.
  Pump(kResizeDebounceMs + 100);
  EXPECT_EQ(pSink_->Count(Ev::OnBeforeMapDrawing) - draws, 1);
  int x, y, sw, sh;
  ASSERT_TRUE(x_.Geometry(xControl_, &x, &y, &sw, &sh));
  EXPECT_EQ(sw, kWidth + 80);
  EXPECT_EQ(sh, kHeight + 40);
}

TEST_F(MapControlDisplayTest, ClosingTheFrameDuringARedrawEndsCleanly) {
  // Enough small polygons that a redraw takes a while.
  std::vector<Record> records;
  for (int i = 0; i < 40000; ++i) {
    // A grid of 200 by 200 squares, 0.8 wide with gaps of 0.2. The row comes from integer
    // division: i = 401 gives x = 1, y = 2.
    const double x = i % 200, y = i / 200;
    records.push_back({{{{x, y}, {x, y + 0.8}, {x + 0.8, y + 0.8}, {x + 0.8, y}, {x, y}}}, {"1"}});
  }
  const std::string base = dir_.Path() + "/many";
  ASSERT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 8, 0}}, records));
  ShowMap(base + ".shp");
  // Asked for now, because hFrame_ is null once the frame has closed.
  const xcb_window_t frame = KyGetDisplayWindowId(hFrame_);
  const xcb_window_t control = xControl_;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(pControl_->Update(), S_OK);
    // Pumps for 20, 50 and 80 ms, so each Update meets the one before it at a different stage, and
    // the close below follows soon after the last.
    Pump(20 + 30 * round);
    ASSERT_TRUE(pControl_->GetRendererControl() != nullptr);
  }
  x_.Close(frame);
  // FrameProc clears hFrame_ only after CloseMap has returned, so the end of this wait also means
  // that the control was shut down.
  ASSERT_TRUE(PumpUntil([&] { return hFrame_ == nullptr; }));
  EXPECT_EQ(pControl_, nullptr);
  x_.Sync();
  EXPECT_FALSE(x_.Exists(control));
  EXPECT_FALSE(x_.Exists(frame));
}

}  // namespace
}  // namespace kytest
