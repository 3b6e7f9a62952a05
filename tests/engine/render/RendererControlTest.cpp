// The renderer with its real rendering thread on a platform window: redraws
// with their messages and pixels, aborts, presents during a draw, resizes,
// saving, the view operations, and markers drawn from the resource manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <iterator>

#include "core/data/KyGraphicMapAccess.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "core/resource/KyShapeResource.h"
#include "core/view/KyViewTransform.h"
#include "engine/render/KyIdleRequest.h"
#include "engine/render/RendererControl.h"
#include "engine/resources/ResourceControl.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "engine/render/ScaleBarControl.h"
#include "engine/render/ViewHistoryControl.h"
#include "tests/engine/render/KyRendererFixture.h"
#include "platform/kernel/Thread.h"
#include "tests/support/KyImageFile.h"

using namespace kytest;

namespace {

std::vector<UINT> RendererMessages(Recorder& rec) {
  std::vector<UINT> out;
  for (UINT m : rec.Messages())
    if (m == WM_KY_BEFORE_MAP_DRAWING || m == WM_KY_MAP_DRAW_COMPLETED) out.push_back(m);
  return out;
}

// The layer names the redraws logged, one list per redraw.
std::vector<std::vector<std::string>> LoggedRedraws(const std::string& log) {
  std::vector<std::vector<std::string>> runs;
  std::size_t pos = 0;
  while (pos < log.size()) {
    std::size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("KyRedrawRequest: ", 0) == 0)
      runs.emplace_back();
    else if (!runs.empty() && (line == "A" || line == "B"))
      runs.back().push_back(line);
  }
  return runs;
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

class Renderer : public RendererFixture {};

TEST_F(Renderer, ARedrawSendsBeforeThenPostsCompletedAndDrawsEveryLayer) {
  AddTwoLayers();
  recorder_.Clear();
  renderer_.Redraw();
  // Sent: handled before Redraw returned.
  ASSERT_EQ(RendererMessages(recorder_), std::vector<UINT>{WM_KY_BEFORE_MAP_DRAWING});
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
  EXPECT_EQ(RendererMessages(recorder_), (std::vector<UINT>{WM_KY_BEFORE_MAP_DRAWING, WM_KY_MAP_DRAW_COMPLETED}));

  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_EQ(map.At(kAx, kAy), kRed);
  EXPECT_EQ(map.At(kBx, kBy), kBlue);
  EXPECT_EQ(map.At(10, kAy), kWhite);  // the background, outside both layers
  EXPECT_EQ(map.At(0, 0), kWhite);     // the map image has no frame
  EXPECT_EQ(labels_.DrawLabelsCalls(), 1);

  // The idle presents bring it to the window, with the frame and the sketch.
  ASSERT_TRUE(PumpUntil([&] { return WindowPixel(kBx, kBy) == kBlue; }));
  EXPECT_EQ(WindowPixel(kAx, kAy), kRed);
  EXPECT_EQ(WindowPixel(0, kAy), RGB(0, 0, 0));           // frame in the outline colour
  EXPECT_EQ(WindowPixel(kWidth - 1, kAy), RGB(0, 0, 0));  // its far side at W - 1
  EXPECT_EQ(WindowPixel(SquareSketch::kEditX + 2, SquareSketch::kEditY + 2), kGreen);
  // The scale bar's base line, 20 pixels above the bottom.
  EXPECT_EQ(WindowPixel(22, kHeight - 20), RGB(0x82, 0x82, 0x82));

  EXPECT_EQ(LoggedRedraws(LogText()), (std::vector<std::vector<std::string>>{{"A", "B"}}));
}

TEST_F(Renderer, ARedrawWithoutLayersOnlyClearsTheMapImage) {
  renderer_.SetBackgroundColor(kGreen);
  recorder_.Clear();
  renderer_.Redraw();
  EXPECT_EQ(RendererMessages(recorder_), std::vector<UINT>{WM_KY_BEFORE_MAP_DRAWING});
  PumpFor(400);
  EXPECT_EQ(Completions(), 0u);
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_EQ(map.At(kAx, kAy), kGreen);
  // With no layer the window keeps the placeholder Resize painted.
  EXPECT_EQ(WindowPixel(1, 1), RGB(0xD4, 0xD4, 0xD4));
}

// The first redraw is held before its second layer; a second Redraw aborts it
// there (it still posts its completion, skips its labels), then runs whole.
TEST_F(Renderer, ASecondRedrawAbortsTheFirstBetweenLayers) {
  AddTwoLayers();
  labels_.HoldAt("B", /*waitForAbort=*/true);
  recorder_.Clear();
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  renderer_.Redraw();  // waits for the first to stop
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 2; }));
  // The second BEFORE is sent while the first completion still waits in the queue.
  EXPECT_EQ(RendererMessages(recorder_), (std::vector<UINT>{WM_KY_BEFORE_MAP_DRAWING, WM_KY_BEFORE_MAP_DRAWING,
                                                            WM_KY_MAP_DRAW_COMPLETED, WM_KY_MAP_DRAW_COMPLETED}));
  EXPECT_EQ(LoggedRedraws(LogText()), (std::vector<std::vector<std::string>>{{"A"}, {"A", "B"}}));
  EXPECT_EQ(labels_.DrawLabelsCalls(), 1);  // the aborted redraw drew no labels
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_EQ(map.At(kAx, kAy), kRed);
  EXPECT_EQ(map.At(kBx, kBy), kBlue);
}

// A wait for idle right after a redraw is queued waits for that redraw,
// though the rendering thread may not have woken for it yet: the map image
// is whole, never the cleared one the redraw starts from.
TEST_F(Renderer, AWaitForIdleRightAfterARedrawWaitsForIt) {
  AddTwoLayers();
  for (int round = 0; round < 20; ++round) {
    renderer_.Redraw();
    renderer_.WaitForIdle(false);
    DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
    ASSERT_EQ(map.At(kAx, kAy), kRed) << round;
    ASSERT_EQ(map.At(kBx, kBy), kBlue) << round;
  }
  EXPECT_TRUE(PumpUntil([&] { return Completions() == 20; }));
}

// While the redraw is held before its second layer, the progressive timer's
// present on the window thread shows the first layer only, without the edit
// sketch; the sketch returns once the redraw has ended.
TEST_F(Renderer, APresentDuringARedrawShowsThePartialMap) {
  AddTwoLayers();
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1 && WindowPixel(kBx, kBy) == kBlue; }));

  renderer_.SetBackgroundColor(kWhite);
  labels_.HoldAt("B", /*waitForAbort=*/false);
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  // The map image is being drawn: the next tick shows A over a fresh background.
  ASSERT_TRUE(PumpUntil([&] { return nTicks_ > 0 && WindowPixel(kBx, kBy) == kWhite; }));
  EXPECT_EQ(WindowPixel(kAx, kAy), kRed);
  EXPECT_TRUE(renderer_.IsDrawing());
  EXPECT_NE(WindowPixel(SquareSketch::kEditX + 2, SquareSketch::kEditY + 2), kGreen);

  labels_.Release();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return WindowPixel(kBx, kBy) == kBlue; }));
  EXPECT_TRUE(PumpUntil([&] { return WindowPixel(SquareSketch::kEditX + 2, SquareSketch::kEditY + 2) == kGreen; }));
  const int ticks = nTicks_;
  PumpFor(700);
  EXPECT_EQ(nTicks_.load(), ticks);  // the timer was killed with the redraw
}

TEST_F(Renderer, WithAutoRefreshOffNothingReachesTheWindow) {
  AddTwoLayers();
  renderer_.SetAutoRefresh(false);
  PumpFor(300);  // let a present already running end
  const COLORREF before = WindowPixel(kAx, kAy);
  labels_.HoldAt("B", /*waitForAbort=*/false);
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  PumpFor(700);  // a timer would have ticked by now
  labels_.Release();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
  PumpFor(300);
  EXPECT_EQ(nTicks_.load(), 0);
  EXPECT_EQ(WindowPixel(kAx, kAy), before);
  renderer_.SetAutoRefresh(true);
  EXPECT_TRUE(PumpUntil([&] { return WindowPixel(kAx, kAy) == kRed; }));
}

// A resize asked for during a redraw waits for it: the images keep their
// size while it draws and change only once it has stopped.
TEST_F(Renderer, AResizeChangesTheImagesOnlyWhileNoDrawRuns) {
  AddTwoLayers();
  labels_.HoldAt("B", /*waitForAbort=*/true);
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  EXPECT_EQ(renderer_.GetMapBitmap()->GetWidth(), kWidth);
  renderer_.Resize(300, 200);  // aborts the redraw and waits for it
  EXPECT_FALSE(renderer_.IsDrawing());
  EXPECT_EQ(renderer_.GetMapBitmap()->GetWidth(), 300);
  EXPECT_EQ(renderer_.GetScreenBitmap()->GetHeight(), 200);
  int w = 0, h = 0;
  renderer_.GetImageSize(&w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));

  // Resizing back and forth while idle presents run.
  for (int i = 0; i < 40; ++i) {
    renderer_.Resize(100 + i * 5, 80 + i * 3);
    PumpFor(3);
  }
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 2; }));
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_EQ(map.Width(), 100 + 39 * 5);
}

// 300 x 200 pixels: three columns of two squares, the top-left one darker.
TEST_F(Renderer, ThePlaceholderIsACheckerboardOf128PixelSquares) {
  KyMemoryBitmap bitmap(24);
  ASSERT_TRUE(bitmap.Resize(nullptr, 300, 200));
  KyDrawingSurface surface(false);
  surface.AttachDc(bitmap.GetMemDC());
  renderer_.DrawPlaceholder(300, 200, &surface, true);
  DcSnapshot image(bitmap.GetMemDC());
  const struct {
    int x, y;
    COLORREF colour;
  } squares[] = {{1, 1, 0xD4D4D4},   {129, 1, 0xE8E8E8},   {257, 1, 0xD4D4D4},  {299, 127, 0xD4D4D4},
                 {1, 129, 0xE8E8E8}, {129, 129, 0xD4D4D4}, {257, 199, 0xE8E8E8}};
  for (const auto& s : squares) EXPECT_EQ(image.At(s.x, s.y), s.colour) << s.x << "," << s.y;
  // The version text in 0x1E46FA (red 0xFA) near (7, 10).
  bool text = false;
  for (int y = 2; y < 20; ++y)
    for (int x = 7; x < 60; ++x) text = text || (GetRValue(image.At(x, y)) > 0xC0 && GetBValue(image.At(x, y)) < 0x80);
  EXPECT_TRUE(text);
}

TEST_F(Renderer, SavesTheMapImageByExtension) {
  AddTwoLayers();
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
  const std::string dir = folder_.Path() + "/";
  const struct {
    const char* name;
    const char* written;
    const char* format;
  } cases[] = {
      {"m.png", "m.png", "PNG"},      {"m.PnG", "m.PnG", "PNG"},        {"m.bmp", "m.bmp", "BMP"},
      {"m.JPG", "m.JPG", "JPEG"},     {"m.jpeg", "m.jpeg.jpg", "JPEG"}, {"m", "m.jpg", "JPEG"},
      {"m.gif", "m.gif.jpg", "JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(renderer_.SaveImage((dir + c.name).c_str(), 0, 0, -1, -1));
    KyRgbaImage image;
    std::string format;
    ASSERT_TRUE(KyReadImage(dir + c.written, &image, &format));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
  }
  // A part of it: the rectangle's own pixels, without frame or scale bar.
  ASSERT_TRUE(renderer_.SaveImage((dir + "part.png").c_str(), kBx - 5, kBy - 5, 10, 10));
  KyRgbaImage part;
  ASSERT_TRUE(KyReadPng(dir + "part.png", &part));
  ASSERT_EQ(part.width, 10);
  EXPECT_EQ(RGB(part.bgra[2], part.bgra[1], part.bgra[0]), kBlue);
  KyRgbaImage whole;
  ASSERT_TRUE(KyReadPng(dir + "m.png", &whole));
  const std::size_t bottomLeft = (static_cast<std::size_t>(kHeight - 20) * kWidth + 22) * 4;
  EXPECT_EQ(RGB(whole.bgra[bottomLeft + 2], whole.bgra[bottomLeft + 1], whole.bgra[bottomLeft]), kWhite);
  // A name that cannot be written.
  EXPECT_FALSE(renderer_.SaveImage((dir + "missing/m.png").c_str(), 0, 0, -1, -1));
  EXPECT_FALSE(renderer_.SaveImage((dir + std::string(300, 'n')).c_str(), 0, 0, -1, -1));
}

// Saving while a redraw runs waits for the whole picture rather than
// reporting success for a partial one.
TEST_F(Renderer, SavingDuringARedrawWaitsForTheWholePicture) {
  AddTwoLayers();
  labels_.HoldAt("B", /*waitForAbort=*/false);
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  const std::string path = folder_.Path() + "/during.png";
  auto saved = std::async(std::launch::async, [&] { return renderer_.SaveImage(path.c_str(), 0, 0, -1, -1); });
  EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  labels_.Release();
  ASSERT_TRUE(saved.get());
  KyRgbaImage image;
  ASSERT_TRUE(KyReadPng(path, &image));
  const std::size_t b = (static_cast<std::size_t>(kBy) * kWidth + kBx) * 4;
  EXPECT_EQ(RGB(image.bgra[b + 2], image.bgra[b + 1], image.bgra[b]), kBlue);
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
}

TEST_F(Renderer, ViewOperations) {
  AddTwoLayers();
  KyFloatBox extent;
  renderer_.GetMapExtent(&extent);
  // The full extent enlarged by 1/0.9 spans the window's smaller side.
  EXPECT_NEAR(extent.ymax - extent.ymin, 100 / 0.9, 1e-3);
  EXPECT_NEAR((extent.xmax - extent.xmin) / (extent.ymax - extent.ymin), double(kWidth) / kHeight, 1e-3);
  double centre[2];
  renderer_.GetMapCenter(centre);
  EXPECT_NEAR(centre[0], 50, 1e-9);
  EXPECT_NEAR(centre[1], 50, 1e-9);

  // A scale that means nothing leaves the view alone.
  const double scale = renderer_.GetMapScale();
  for (double bad : {0.0, -5000.0, std::nan(""), double(INFINITY)}) {
    renderer_.SetMapScale(bad);
    EXPECT_EQ(renderer_.GetMapScale(), scale);
  }
  renderer_.SetMapScale(5000);
  EXPECT_NEAR(renderer_.GetMapScale(), 5000, 1e-6);
  EXPECT_NEAR(renderer_.GetMetersPerPixel(), 5000 * 0.01 / 37, 1e-9);

  renderer_.SetMapCenter(10, 20);
  renderer_.GetMapCenter(centre);
  EXPECT_NEAR(centre[0], 10, 1e-9);
  EXPECT_NEAR(centre[1], 20, 1e-9);

  // Dragging moves the map with the mouse: the point under (120, 90) ends
  // under (100, 60).
  KyViewTransform* view = renderer_.GetView();
  const double px = view->ScreenToWorldX(120), py = view->ScreenToWorldY(90);
  renderer_.PanByScreenOffset(100, 60, 120, 90);
  EXPECT_NEAR(view->ScreenToWorldX(100), px, 1e-9);
  EXPECT_NEAR(view->ScreenToWorldY(60), py, 1e-9);

  renderer_.SetMapExtent(0, 0, 40, 30);  // wider than high: the width spans the window
  renderer_.GetMapCenter(centre);
  EXPECT_NEAR(centre[0], 20, 1e-9);
  EXPECT_NEAR(centre[1], 15, 1e-9);
  renderer_.GetMapExtent(&extent);
  EXPECT_NEAR(extent.xmax - extent.xmin, 40, 1e-4);

  // The rectangle's longer side (its width) spans the window's width.
  const double zx1 = view->ScreenToWorldX(50), zy1 = view->ScreenToWorldY(40);
  const double zx2 = view->ScreenToWorldX(90), zy2 = view->ScreenToWorldY(70);
  renderer_.ZoomToScreenRect(50, 40, 90, 70);
  renderer_.GetMapCenter(centre);
  EXPECT_NEAR(centre[0], (zx1 + zx2) / 2, 1e-9);
  EXPECT_NEAR(centre[1], (zy1 + zy2) / 2, 1e-9);
  renderer_.GetMapExtent(&extent);
  EXPECT_NEAR(extent.xmax - extent.xmin, std::fabs(zx2 - zx1), 1e-4);

  const double before = renderer_.GetMapScale();
  renderer_.Zoom(2);
  EXPECT_NEAR(renderer_.GetMapScale(), before / 2, before * 1e-9);

  KyFloatBox box{-10, -10, 10, 10};
  renderer_.ZoomToBox(&box);
  renderer_.GetMapExtent(&extent);
  // A square in a window wider than tall: its height spans the window, so all of it shows.
  EXPECT_NEAR(extent.ymax - extent.ymin, 20, 1e-3);
  EXPECT_NEAR(extent.xmax - extent.xmin, 20.0 * kWidth / kHeight, 1e-3);
}

TEST_F(Renderer, AFullExtentWithoutLayersKeepsTheView) {
  KyFloatBox before, after;
  renderer_.GetMapExtent(&before);
  renderer_.ZoomFullExtent();  // no layers: the empty box
  KyFloatBox empty = MakeEmptyBox();
  renderer_.ZoomToBoxWithMargin(&empty);
  renderer_.GetMapExtent(&after);
  EXPECT_EQ(before.xmin, after.xmin);
  EXPECT_EQ(before.xmax, after.xmax);
  EXPECT_GT(renderer_.GetMapScale(), 0);
  EXPECT_TRUE(std::isfinite(renderer_.GetMapScale()));
}

// The control steps through its views: each navigation pushes the window's
// map box, undo and redo zoom back to them.
TEST_F(Renderer, UndoAndRedoOfViews) {
  AddTwoLayers();
  ViewHistoryControl history;
  std::vector<KyFloatBox> views;
  auto push = [&] {
    KyFloatBox b;
    renderer_.GetMapExtent(&b);
    history.Push(b);
    views.push_back(b);
  };
  push();
  renderer_.Zoom(2);
  push();
  renderer_.PanByScreenOffset(10, 10, 50, 30);
  push();
  auto same = [](const KyFloatBox& a, const KyFloatBox& b) {
    const double tol = 1e-3 * (b.xmax - b.xmin);
    return Near(a.xmin, b.xmin, tol) && Near(a.xmax, b.xmax, tol) && Near(a.ymin, b.ymin, tol) &&
           Near(a.ymax, b.ymax, tol);
  };
  KyFloatBox step, now;
  ASSERT_TRUE(history.Back(&step));
  renderer_.ZoomToBox(&step);
  renderer_.GetMapExtent(&now);
  EXPECT_TRUE(same(now, views[1]));
  ASSERT_TRUE(history.Back(&step));
  renderer_.ZoomToBox(&step);
  renderer_.GetMapExtent(&now);
  EXPECT_TRUE(same(now, views[0]));
  EXPECT_FALSE(history.Back(&step));
  ASSERT_TRUE(history.Forward(&step));
  ASSERT_TRUE(history.Forward(&step));
  renderer_.ZoomToBox(&step);
  renderer_.GetMapExtent(&now);
  EXPECT_TRUE(same(now, views[2]));
}

}  // namespace

namespace {

// A shape resource made into a marker by the resource manager draws through
// the renderer's own graphic layer drawer; once removed it draws no more.
TEST_F(Renderer, ResourceMarkersDrawWithTheRenderersDrawerUntilRemoved) {
  AddTwoLayers();
  ResourceControl resources;
  resources.SetRendererControl(&renderer_);
  auto* marker = new KyShapeResource("square");
  marker->SetAbsoluteSize(true);
  KyEngineElementStyle::Install();
  auto* square = new KyRectangleGraphicElement(1, {-6, -6}, {6, 6});
  square->GetSymbolSet()->GetFillSymbol()->SetColor(kGreen);
  square->GetSymbolSet()->GetLineSymbol()->SetColor(kGreen);
  marker->AddElement(square);
  ASSERT_TRUE(resources.AddShapeResource("square", marker));

  auto* access = new KyGraphicMapAccess("graphic://notes", nullptr);
  ASSERT_TRUE(access->Connect(nullptr));
  auto* point = new KyPointGraphicElement(1);
  const KyViewTransform* view = renderer_.GetView();
  point->AddPoint({view->ScreenToWorldX(kAx), view->ScreenToWorldY(kAy)});
  point->UpdateExtent();
  point->GetSymbolSet()->SetPointSymbol(resources.MakeShapePointSymbol("square"));
  ASSERT_TRUE(access->GetObjectSet()->Add(point, true));
  ASSERT_GE(layers_.AddLayer("notes", access), 0);

  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
  {
    DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
    EXPECT_EQ(map.At(kAx, kAy), kGreen);
    EXPECT_EQ(map.At(kAx + 4, kAy - 4), kGreen) << "12 pixels across at any scale";
    EXPECT_EQ(map.At(kAx + 9, kAy), kRed);
  }
  resources.RemoveResource("square");
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 2; }));
  DcSnapshot map(renderer_.GetMapBitmap()->GetMemDC());
  EXPECT_EQ(map.At(kAx, kAy), kRed);
}

}  // namespace

// A redraw aborted by a waiter that keeps the flag raised (a layer queued
// during the draw) still shows its picture; a stop that is done lets idle
// presents go on.
TEST_F(Renderer, AnAbortedRedrawReachesTheWindowAndAFinishedStopLetsPresentsGoOn) {
  AddTwoLayers();
  labels_.HoldAt("B", /*waitForAbort=*/true);
  renderer_.Redraw();
  ASSERT_TRUE(PumpUntil([&] { return labels_.Reached(); }));
  renderer_.WaitForIdle(true);
  EXPECT_TRUE(renderer_.IsAbortRaised());
  ASSERT_TRUE(PumpUntil([&] { return Completions() == 1; }));
  // No idle present runs while the flag is up: what the window shows came
  // with the aborted redraw itself.
  EXPECT_TRUE(PumpUntil([&] { return WindowPixel(kAx, kAy) == kRed; }));

  const COLORREF frame = WindowPixel(0, 0);
  renderer_.EndStop();
  EXPECT_FALSE(renderer_.IsAbortRaised());
  renderer_.SetOutlineColor(kGreen);  // reaches the window only through a present
  EXPECT_TRUE(PumpUntil([&] { return WindowPixel(0, 0) != frame; }));
}

TEST(RendererWithoutThread, EveryWaitEndsWhenTheThreadCannotStart) {
  RendererControl renderer;
  KyFailNextThreadCreations(1);
  EXPECT_FALSE(renderer.StartThread());
  // None of these may hang: there is no thread to wait for.
  auto waits = std::async(std::launch::async, [&] {
    renderer.WaitForIdle(true);
    renderer.WaitForIdle(false);
    renderer.AddRequest(new KyIdleRequest(&renderer));  // kept for a later start
    return true;
  });
  ASSERT_EQ(waits.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(waits.get());
  renderer.StopThread();
}
