// The map control hosted in a headless window: its lifetime with the log
// lines and the order of start and stop, the events of a shapefile layer,
// the private messages, the resize debounce and the deferred redraw, and
// destruction while the workers are busy.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/http/KyHttpClient.h"
#include "core/log/KyConsoleLogger.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/util/KyBufferPool.h"
#include "core/view/KyViewTransform.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRequest.h"
#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"
#include "engine/render/RendererControl.h"
#include "platform/window/KyWindowSurface.h"
#include "tests/control/KyMapControlFixture.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace kytest {
namespace {

// Position of what in text after from; npos when absent.
std::size_t After(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// A square of side 10 at the origin, and a grid of small squares around it.
std::string WriteSquares(const TempFolder& dir, const std::string& name, int perSide) {
  std::vector<Record> records;
  const double step = 10.0 / perSide;
  for (int i = 0; i < perSide; ++i)
    for (int j = 0; j < perSide; ++j) {
      const double x = i * step, y = j * step, s = step * 0.8;
      records.push_back({{{{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}}}, {"1"}});
    }
  const std::string base = dir.Path() + "/" + name;
  EXPECT_TRUE(WriteShapefile(base, SHPT_POLYGON, {{"ID", FTInteger, 8, 0}}, records));
  return base + ".shp";
}

class MapControlLifetimeTest : public MapControlTest {};

TEST_F(MapControlLifetimeTest, StartsManagersAndThreadsOnActivationAndStopsThemInOrder) {
  std::string text;
  {
    StderrCapture log;
    Host();
    EXPECT_NE(pControl_->GetView(), nullptr);
    EXPECT_NE(pControl_->GetWindowDC(), nullptr);
    EXPECT_EQ(pControl_->GetBufferPool()->GetBlockCount(), 2u);
    EXPECT_EQ(pControl_->GetBufferPool()->GetBlockSize(), 10485760u);
    EXPECT_EQ(g_Logger, pControl_->GetLogger());
    EXPECT_NE(g_InternetSession, nullptr);
    // The size the window was made with reaches the images at once.
    EXPECT_FALSE(pControl_->IsResizePending());
    int w = 0, h = 0;
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(pControl_->GetPreviewBitmap()->GetWidth(), kWidth);
    EXPECT_EQ(pControl_->GetPreviewBitmap()->GetHeight(), kHeight);
    EXPECT_EQ(pControl_->GetPreviewBitmap()->GetBitsPerPixel(), 32);
    Close();
    EXPECT_EQ(g_Logger, nullptr);
    EXPECT_EQ(g_InternetSession, nullptr);
    text = log.Text();
  }
  std::size_t at = After(text, "KyMapControl::KyMapControl\n", 0);
  at = After(text, "KyMapControl::FinalConstruct\n", at);
  at = After(text, "KyMapControl::OnCreate_\n", at);
  // (The workers' lines may come between the window thread's.)
  at = After(text, "KyMapControl::OnSize_ start\n", at);
  at = After(text, "KyMapControl::OnSize_ <1>\n", at);
  at = After(text, "KyMapControl::OnSize_ <2>\n", at);
  at = After(text, "KyMapControl::OnDestroy_\n", at);
  at = After(text, "KyMapControl::FinalRelease\n", at);
  at = After(text, "KyMapControl::~KyMapControl\n", at);
  at = After(text, "destroy AccessControl's Request Processing Thread: ", at);
  at = After(text, " OK!\n", at);
  at = After(text, "destroy RendererControl's Request Processing Thread: ", at);
  at = After(text, " OK!\n", at);
  EXPECT_NE(at, std::string::npos) << text;
  // Both workers ran, started by the activation.
  const std::size_t created = text.find("KyMapControl::OnCreate_");
  EXPECT_GT(text.find("Thread Function Run .."), created) << text;
  EXPECT_GT(text.find("Rendering Thread Function Run.."), created) << text;
}

TEST_F(MapControlLifetimeTest, TheLoggerAndTheSessionPassFromControlToControl) {
  CComObject<KyMapControl>* first;
  CComObject<KyMapControl>* second;
  ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&first), S_OK);
  first->AddRef();
  EXPECT_EQ(g_LiveControlCount, 1);
  HINTERNET session = g_InternetSession;
  EXPECT_NE(session, nullptr);
  ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&second), S_OK);
  second->AddRef();
  EXPECT_EQ(g_LiveControlCount, 2);
  EXPECT_EQ(g_InternetSession, session);  // shared
  EXPECT_EQ(g_Logger, second->GetLogger());

  // The newest goes first: the older control's logger is published again
  // instead of none, and the session stays open for it.
  KyConsoleLogger* firstLogger = first->GetLogger();
  second->Release();
  EXPECT_EQ(g_Logger, firstLogger);
  EXPECT_EQ(g_InternetSession, session);
  first->Release();
  EXPECT_EQ(g_LiveControlCount, 0);
  EXPECT_EQ(g_Logger, nullptr);
  EXPECT_EQ(g_InternetSession, nullptr);
}

TEST_F(MapControlLifetimeTest, AShapefileLayerGivesItsConnectionAndDrawingEvents) {
  TempFolder dir;
  const std::string path = WriteSquares(dir, "parcels", 1);
  Host();
  PumpPastResize();
  // Without layers an update only announces the drawing.
  pSink_->events.clear();
  ASSERT_EQ(pControl_->Update(), S_OK);
  Pump(200);
  EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnBeforeMapDrawing}));

  ASSERT_TRUE(AddShapeLayer("parcels", path));
  EXPECT_EQ(pSink_->events.back().text, u"parcels");
  EXPECT_EQ(pControl_->GetLayerControl()->GetCount(), 1);

  pSink_->events.clear();
  ASSERT_EQ(pControl_->Update(), S_OK);
  // OnBeforeMapDrawing during the call, OnMapDrawCompleted once drawn.
  EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnBeforeMapDrawing}));
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 1; }));
  EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnBeforeMapDrawing, Ev::OnMapDrawCompleted}));
  // A second update right after the first (cancelling it if it still runs):
  // each redraw asked for ends with its event.
  pSink_->events.clear();
  ASSERT_EQ(pControl_->Update(), S_OK);
  ASSERT_EQ(pControl_->Update(), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 2; }));
  EXPECT_EQ(pSink_->Count(Ev::OnBeforeMapDrawing), 2);

  // The idle present brings the square to the window.
  EXPECT_NE(MapPixel(kWidth / 2, kHeight / 2), RGB(255, 255, 255));
  EXPECT_TRUE(WaitForPresent());

  // A name the list holds already is refused with its event.
  pControl_->GetAccessControl()->AddRequest(new KyConnectionRequest(pControl_->GetAccessControl(), "parcels", path));
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionError) == 1; }));
  EXPECT_EQ(pSink_->events.back().text, u"parcels");
}

TEST_F(MapControlLifetimeTest, ResizesOnce500MsAfterTheLastOfSeveralSizesAndKeepsTheScale) {
  TempFolder dir;
  Host();
  PumpPastResize();
  ASSERT_TRUE(AddShapeLayer("parcels", WriteSquares(dir, "parcels", 1)));
  ASSERT_TRUE(UpdateAndWait());
  const double scale = pControl_->GetRendererControl()->GetMapScale();
  pSink_->events.clear();

  auto last = std::chrono::steady_clock::now();
  for (auto [w, h] : {std::pair{300, 200}, std::pair{350, 250}, std::pair{320, 240}}) {
    ASSERT_TRUE(MoveWindow(hControl_, 10, 10, w, h, TRUE));
    last = std::chrono::steady_clock::now();
    Pump(100);
  }
  // Nothing resized yet, as far as a slow machine let the time be known short.
  const auto early = [&] {
    return std::chrono::steady_clock::now() - last < std::chrono::milliseconds(kResizeDebounceMs - 50);
  };
  int w = 0, h = 0;
  if (early()) {
    EXPECT_TRUE(pControl_->IsResizePending());
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    EXPECT_EQ(w, kWidth);
  }
  Pump(250);
  if (early()) {
    EXPECT_EQ(pSink_->Count(Ev::OnBeforeMapDrawing), 0);
  }

  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 1; }));
  Pump(kResizeDebounceMs + 100);
  EXPECT_EQ(pSink_->Count(Ev::OnBeforeMapDrawing), 1);  // one resize, one redraw
  EXPECT_EQ(pSink_->Count(Ev::OnMapDrawCompleted), 1);
  pControl_->GetRendererControl()->GetImageSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(pControl_->GetPreviewBitmap()->GetWidth(), 320);
  EXPECT_NEAR(pControl_->GetRendererControl()->GetMapScale(), scale, scale * 0.01);
}

// The first view of a layer does not depend on when it connects: queued
// before the window exists (its worker may zoom before the first WM_SIZE),
// right after activation, or once everything has settled.
TEST_F(MapControlLifetimeTest, ALayerAddedAtOnceGetsTheViewOfOneAddedLater) {
  TempFolder dir;
  const std::string path = WriteSquares(dir, "parcels", 3);
  struct Seen {
    KyFloatBox box{};
    double scale = 0;
    COLORREF centre = 0;
  };
  auto drawn = [&](const char* when) {
    SCOPED_TRACE(when);
    Seen seen;
    // A redraw the first size started ends before ours is asked for.
    Pump(300);
    EXPECT_TRUE(UpdateAndWait());
    int w = 0, h = 0;
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    pControl_->GetRendererControl()->GetMapExtent(&seen.box);
    seen.scale = pControl_->GetRendererControl()->GetMapScale();
    seen.centre = MapPixel(kWidth / 2, kHeight / 2);
    Close();
    return seen;
  };

  ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&pControl_), S_OK);
  pControl_->AddRef();
  pControl_->GetAccessControl()->AddRequest(new KyConnectionRequest(pControl_->GetAccessControl(), "parcels", path));
  ASSERT_EQ(
      host_.HostControl(pControl_->GetControllingUnknown(), hFrame_, {10, 10, 10 + kWidth, 10 + kHeight}, true),
      S_OK);
  hControl_ = host_.GetControlWindow();
  CComObject<EventSink>* sink;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  pSink_ = sink;
  DWORD cookie = 0;
  ASSERT_EQ(host_.Advise(static_cast<IDispatch*>(sink), DIID__IKyMapControlEvents, &cookie), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) == 1; }));
  const Seen queued = drawn("queued before activation");

  Host();
  ASSERT_TRUE(AddShapeLayer("parcels", path));
  const Seen atOnce = drawn("added at once");

  Host();
  Pump(1000);
  ASSERT_TRUE(AddShapeLayer("parcels", path));
  const Seen later = drawn("added a second later");

  for (const Seen* s : {&queued, &atOnce}) {
    SCOPED_TRACE(s == &queued ? "queued before activation" : "added at once");
    EXPECT_FLOAT_EQ(s->box.xmin, later.box.xmin);
    EXPECT_FLOAT_EQ(s->box.xmax, later.box.xmax);
    EXPECT_FLOAT_EQ(s->box.ymin, later.box.ymin);
    EXPECT_FLOAT_EQ(s->box.ymax, later.box.ymax);
    EXPECT_NEAR(s->scale, later.scale, later.scale * 1e-6);
    EXPECT_EQ(s->centre, later.centre);
  }
  // The layer (10 units across) fills the window less the margin, not a
  // speck in a view made for the 10-pixel placeholder (~430 units across).
  EXPECT_LT(later.box.ymax - later.box.ymin, 12.f);
}

// A redraw asked for while a resize is pending is not lost: it runs with the
// resize, or on its own when AutoRefreshMode is off and the resize is dropped.
TEST_F(MapControlLifetimeTest, UpdateDuringAPendingResizeStillDrawsOnce) {
  TempFolder dir;
  Host();
  PumpPastResize();
  ASSERT_TRUE(AddShapeLayer("parcels", WriteSquares(dir, "parcels", 1)));

  for (bool autoRefresh : {true, false}) {
    SCOPED_TRACE(autoRefresh ? "AutoRefreshMode on" : "AutoRefreshMode off");
    pControl_->GetRendererControl()->SetAutoRefresh(autoRefresh);
    pSink_->events.clear();
    ASSERT_TRUE(MoveWindow(hControl_, 10, 10, 200, 100, TRUE));
    ASSERT_TRUE(pControl_->IsResizePending());
    ASSERT_EQ(pControl_->Update(), S_OK);
    EXPECT_TRUE(pSink_->events.empty());  // deferred to the resize
    ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 1; }));
    Pump(200);
    EXPECT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnBeforeMapDrawing, Ev::OnMapDrawCompleted}));
    int w = 0, h = 0;
    pControl_->GetRendererControl()->GetImageSize(&w, &h);
    EXPECT_EQ(w, autoRefresh ? 200 : kWidth);  // with AutoRefreshMode off the images keep their size
    ASSERT_TRUE(MoveWindow(hControl_, 10, 10, kWidth, kHeight, TRUE));
    // The size back draws again with AutoRefreshMode on: its events come
    // before the next round clears them, however slowly the draw goes.
    ASSERT_TRUE(PumpUntil([&] { return !pControl_->IsResizePending(); }));
    if (autoRefresh) {
      ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 2; }));
    }
  }
}

TEST_F(MapControlLifetimeTest, PrivateMessagesBecomeTheirEvents) {
  Host();
  PumpPastResize();
  pSink_->events.clear();
  struct Case {
    UINT msg;
    DISPID dispid;
  };
  const Case sent[] = {
      {WM_KY_MAP_DRAW_COMPLETED, Ev::OnMapDrawCompleted},
      {WM_KY_EDIT_SELECTION_CHANGED, Ev::OnEditSelectionChanged},
      {WM_KY_EDIT_SELECTION_CHANGING, Ev::OnEditSelectionChanging},
      {WM_KY_EDIT_BEFORE_DELETE_ROWS, Ev::OnEditBeforeDeleteRows},
      {WM_KY_EDIT_DELETED_ROWS, Ev::OnEditDeletedRows},
      {WM_KY_EDIT_MODIFIED_ROWS, Ev::OnEditModifiedRows},
      {WM_KY_BEFORE_MAP_DRAWING, Ev::OnBeforeMapDrawing},
  };
  for (const Case& c : sent) {
    pSink_->events.clear();
    EXPECT_EQ(SendMessageA(hControl_, c.msg, 0, 0), 0);
    ASSERT_EQ(pSink_->events.size(), 1u) << c.msg;
    EXPECT_EQ(pSink_->events[0].dispid, c.dispid) << c.msg;
    EXPECT_TRUE(pSink_->events[0].numbers.empty());
  }

  // The name messages fire with the name and free their block (the
  // sanitizer build sees a leak otherwise); a missing block fires nothing.
  const Case named[] = {
      {WM_KY_LAYER_CONNECTION_ERROR, Ev::OnLayerConnectionError},
      {WM_KY_LAYER_CONNECTION_COMPLETED, Ev::OnLayerConnectionCompleted},
      {WM_KY_EXTENSION_COMPLETED, Ev::OnExtensionCompleted},
  };
  for (const Case& c : named) {
    pSink_->events.clear();
    ASSERT_TRUE(KyNameBlock::Post(hControl_, c.msg, "도로 roads"));
    ASSERT_TRUE(PostMessageA(hControl_, c.msg, 0, 0));
    Pump(30);
    ASSERT_EQ(pSink_->events.size(), 1u) << c.msg;
    EXPECT_EQ(pSink_->events[0].dispid, c.dispid);
    EXPECT_EQ(pSink_->events[0].text, u"도로 roads");
  }

  // An added row redraws first, then fires with its FID.
  pSink_->events.clear();
  SendMessageA(hControl_, WM_KY_EDIT_ADDED_ROW, 0, 7);
  ASSERT_EQ(pSink_->Sequence(), (std::vector<DISPID>{Ev::OnBeforeMapDrawing, Ev::OnEditAddedRow}));
  EXPECT_EQ(pSink_->events[1].numbers, (std::vector<LONG>{7}));

  // Name blocks still queued when the window goes are freed with it.
  ASSERT_TRUE(KyNameBlock::Post(hControl_, WM_KY_LAYER_CONNECTION_COMPLETED, "late"));
  ASSERT_TRUE(KyNameBlock::Post(hControl_, WM_KY_EXTENSION_COMPLETED, "late"));
  pSink_->events.clear();
  Close();
  EXPECT_TRUE(pSink_->events.empty());
}

TEST_F(MapControlLifetimeTest, DestroyedDuringARunningRedrawAndPendingConnections) {
  TempFolder dir;
  const std::string big = WriteSquares(dir, "big", 120);
  const std::string small = WriteSquares(dir, "small", 2);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "redraw running" : "connections pending");
    Host();
    PumpPastResize();
    if (round == 0) {
      ASSERT_TRUE(AddShapeLayer("big", big));
      ASSERT_EQ(pControl_->Update(), S_OK);
      ASSERT_TRUE(PumpUntil([&] { return pControl_->GetRendererControl()->IsDrawing(); }));
    } else {
      AccessControl* queue = pControl_->GetAccessControl();
      for (const char* name : {"a", "b", "c", "d"})
        queue->AddRequest(new KyConnectionRequest(queue, name, name[0] == 'a' ? big : small));
    }
    Close();
    EXPECT_EQ(g_LiveControlCount, 0);
  }
}

// A sink that lets the control go inside an event does not pull the control
// out from under its own window procedure.
TEST_F(MapControlLifetimeTest, ASinkMayReleaseTheControlDuringAnEvent) {
  TempFolder dir;
  Host();
  PumpPastResize();
  ASSERT_TRUE(AddShapeLayer("parcels", WriteSquares(dir, "parcels", 1)));
  bool closed = false;
  pSink_->onEvent = [&](const Event& e) {
    if (e.dispid != Ev::OnMapDrawCompleted || closed) return;
    closed = true;
    Close();
  };
  ASSERT_EQ(pControl_->Update(), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(g_LiveControlCount, 0);
}

}  // namespace
}  // namespace kytest

namespace kytest {
namespace {

TEST_F(MapControlLifetimeTest, DesignModeShowsThePlaceholderAndPresentsNothing) {
  TempFolder dir;
  Host(false);
  PumpPastResize();
  Pump(50);
  auto surface = KyGetWindowSurface(hControl_);
  const COLORREF placeholder = surface->GetPixel(kWidth / 2, kHeight / 2);
  EXPECT_NE(placeholder, RGB(255, 255, 255));  // the checkerboard, painted by WM_PAINT

  ASSERT_TRUE(AddShapeLayer("parcels", WriteSquares(dir, "parcels", 1)));
  ASSERT_TRUE(UpdateAndWait());
  Pump(300);
  ASSERT_NE(MapPixel(kWidth / 2, kHeight / 2), placeholder);
  EXPECT_EQ(surface->GetPixel(kWidth / 2, kHeight / 2), placeholder);  // idle presenting is suspended
}

// The container may make the window again: the workers start again and the
// map comes back with its view.
TEST_F(MapControlLifetimeTest, AWindowMadeAgainRestartsTheWorkers) {
  TempFolder dir;
  Host();
  PumpPastResize();
  ASSERT_TRUE(AddShapeLayer("parcels", WriteSquares(dir, "parcels", 1)));
  ASSERT_TRUE(UpdateAndWait());
  KyFloatBox before;
  pControl_->GetRendererControl()->GetMapExtent(&before);
  LabelControl* labels = pControl_->GetRendererControl()->GetLabelControl();
  ASSERT_NE(labels, nullptr);
  labels->AddLabel(new KyLabel(pControl_->GetLayerControl()->FindLayer("parcels"), "{ID}", labels->GetRectList()));

  CComPtr<IOleObject> ole;
  ASSERT_EQ(host_.QueryControl(&ole), S_OK);
  ASSERT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_FALSE(IsWindow(hControl_));
  EXPECT_EQ(pControl_->GetWindowDC(), nullptr);
  CComPtr<IOleClientSite> site;
  ASSERT_EQ(ole->GetClientSite(&site), S_OK);
  const RECT rc = {10, 10, 10 + kWidth, 10 + kHeight};
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, hFrame_, &rc), S_OK);
  hControl_ = host_.GetControlWindow();
  ASSERT_TRUE(IsWindow(hControl_));
  PumpPastResize();

  KyFloatBox after;
  pControl_->GetRendererControl()->GetMapExtent(&after);
  EXPECT_NEAR(after.xmin, before.xmin, 1e-3);
  EXPECT_NEAR(after.ymax, before.ymax, 1e-3);
  // A second layer arrives through the restarted connection worker and is
  // drawn by the restarted rendering thread into the new window.
  ASSERT_TRUE(AddShapeLayer("more", WriteSquares(dir, "more", 2)));
  ASSERT_TRUE(UpdateAndWait());
  EXPECT_TRUE(WaitForPresent());

  // The labels belong to the map, not the window: the new renderer keeps
  // them, and the layer list still removes them with their layer.
  EXPECT_EQ(pControl_->GetRendererControl()->GetLabelControl(), labels);
  ASSERT_NE(labels->GetLabel("parcels", "{ID}"), nullptr);
  pControl_->GetLayerControl()->RemoveLayer("parcels");
  EXPECT_EQ(labels->GetLabelCount(), 0u);
  ASSERT_TRUE(UpdateAndWait());
}

}  // namespace
}  // namespace kytest

namespace kytest {
namespace {

// An outer object on the heap that aggregates the control and frees itself
// with its last reference, releasing the control's inner unknown.
class Outer final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return pInner_->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++nRefs_; }
  ULONG Release() override {
    const ULONG n = --nRefs_;
    if (n == 0) {
      ++*pDeleted_;
      pInner_->Release();
      delete this;
    }
    return n;
  }
  IUnknown* pInner_ = nullptr;
  ULONG nRefs_ = 1;
  int* pDeleted_ = nullptr;
};

// Released by its host while still active: the window goes in FinalRelease,
// and the aggregating object is freed once.
TEST_F(MapControlLifetimeTest, AnAggregatedControlReleasedWhileActive) {
  int deleted = 0;
  auto* outer = new Outer();
  outer->pDeleted_ = &deleted;
  CComAggObject<KyMapControl>* inner;
  ASSERT_EQ(CComAggObject<KyMapControl>::CreateInstance(outer, &inner), S_OK);
  inner->AddRef();
  outer->pInner_ = inner;

  CComObject<KyControlSite>* site;
  ASSERT_EQ(CComObject<KyControlSite>::CreateInstance(&site), S_OK);
  CComPtr<IOleClientSite> siteRef(site);
  HWND hControl = nullptr;
  {
    CComPtr<IOleObject> ole;
    ASSERT_EQ(outer->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)), S_OK);
    ASSERT_EQ(ole->SetClientSite(site), S_OK);
    const RECT rc = {0, 0, 200, 100};
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, hFrame_, &rc), S_OK);
    CComPtr<IOleWindow> window;
    ASSERT_EQ(ole.QueryInterface(&window), S_OK);
    ASSERT_EQ(window->GetWindow(&hControl), S_OK);
  }
  Pump(50);
  ASSERT_TRUE(IsWindow(hControl));
  outer->Release();
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(IsWindow(hControl));
  EXPECT_EQ(g_LiveControlCount, 0);
}

}  // namespace
}  // namespace kytest
