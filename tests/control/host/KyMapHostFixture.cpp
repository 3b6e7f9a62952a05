/*
 * Embeds the map control in a frame window that is never shown and turns its asynchronous events
 * into calls a test can wait on. Host() creates the control and connects a sink, and Close() takes
 * both down again. The sink appends what it receives to a list, and the waiting helpers pump
 * messages until that list shows the answer. They therefore note the list's state before they
 * start an action, so that older events do not count. Small shapefiles written here serve as layer
 * input, and saved maps are read back as pixels.
 */
#include "tests/control/host/KyMapHostFixture.h"

#include <shapefil.h>

#include <ostream>

#include "platform/com/KyUtf.h"
#include "platform/window/WinUser.h"

namespace kyhost {

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Event.
void PrintTo(const Event& e, std::ostream* os) { *os << "{" << e.dispid << ", \"" << KyUtf16ToUtf8(e.text) << "\"}"; }

HRESULT EventSink::GetTypeInfoCount(UINT* p) {
  if (p) *p = 0;
  return S_OK;
}

// Mouse moves are dropped and so never appear in a count. An event keeps one text, that of the
// last non-null string in rgvarg. Automation passes arguments in reverse order, so this is the
// first string the event declares: for (name, message) it is the name.
HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (id == Ev::OnMouseMove) return S_OK;
  Event e{id, {}};
  for (UINT i = 0; params && i < params->cArgs; ++i)
    if (params->rgvarg[i].vt == VT_BSTR && params->rgvarg[i].bstrVal)
      e.text.assign(params->rgvarg[i].bstrVal, SysStringLen(params->rgvarg[i].bstrVal));
  events.push_back(e);
  return S_OK;
}

int EventSink::Count(DISPID dispid) const {
  int n = 0;
  for (const Event& e : events) n += e.dispid == dispid;
  return n;
}

void KyMapHostTest::SetUp() {
  KyComHostTest::SetUp();
  if (HasFatalFailure()) return;
  // Registered once per process, because a second registration of the same class name would fail.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KyMapHostFrame";
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  hFrame_ = CreateWindowExA(0, "KyMapHostFrame", "host", 0, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hFrame_, nullptr);
}

// The control is closed while its parent frame still exists, and the frame goes before the base
// class cleans up.
void KyMapHostTest::TearDown() {
  Close();
  if (hFrame_) DestroyWindow(hFrame_);
  KyComHostTest::TearDown();
}

void KyMapHostTest::Host() {
  ASSERT_EQ(host_.CreateControl(u"KyMap.KyMapControl", hFrame_, {0, 0, kWidth, kHeight}, true), S_OK);
  ASSERT_EQ(host_.QueryControl(&map_), S_OK);
  // pSink_ is a plain pointer for reading the events. The reference that keeps the sink alive is
  // sinkRef_.
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&pSink_), S_OK);
  sinkRef_ = static_cast<IDispatch*>(pSink_);
  ASSERT_EQ(host_.Advise(sinkRef_, DIID__IKyMapControlEvents, &dwCookie_), S_OK);
  // The images have the window's size from activation on: tests start at once.
  pSink_->events.clear();
}

void KyMapHostTest::Close() {
  // map_ marks a hosted control, so a test may call Close() itself and TearDown() can call it
  // again without effect.
  if (!map_) return;
  // The sink is disconnected while the control still exists, and the plain pSink_ is reset once
  // the reference behind it is gone.
  host_.Unadvise(DIID__IKyMapControlEvents, dwCookie_);
  map_.Release();
  host_.Close();
  sinkRef_.Release();
  pSink_ = nullptr;
}

bool KyMapHostTest::PumpUntil(const std::function<bool()>& done, DWORD ms) { return KyPumpMessagesUntil(done, ms); }

void KyMapHostTest::Pump(DWORD ms) {
  // The condition is never true, so the pump runs for the whole time given.
  KyPumpMessagesUntil([] { return false; }, ms);
}

bool KyMapHostTest::PumpQueued() {
  constexpr UINT kQueuedMark = WM_USER + 1;  // the frame's default procedure ignores it
  if (!PostMessageA(hFrame_, kQueuedMark, 0, 0)) return false;
  // Posted messages come in order: once the mark is gone, all before it went.
  return PumpUntil([&] {
    MSG msg;
    // PM_NOREMOVE leaves the mark in the queue for the pump to dispatch. Removing it here would
    // end the wait without the pump having reached it.
    return !PeekMessageA(&msg, hFrame_, kQueuedMark, kQueuedMark, PM_NOREMOVE);
  });
}

CComPtr<ILayers> KyMapHostTest::GetLayers() {
  CComPtr<ILayers> layers;
  EXPECT_EQ(map_->get_Layers(&layers), S_OK);
  return layers;
}

bool KyMapHostTest::AddLayer(const std::string& name, const std::string& path) {
  return AddLayerVia(&ILayers::AddShapeMapLayer, name, path);
}

bool KyMapHostTest::AddLayerVia(AddMember add, const std::string& name, const std::string& connection) {
  CComPtr<ILayers> layers = GetLayers();
  if (!layers) return false;
  // Widening byte by byte matches the event's text only for ASCII names.
  const std::u16string wide(name.begin(), name.end());
  // The connection events of this name from now on (an earlier layer may have had it).
  const std::size_t from = pSink_->events.size();
  // The result points into the event vector, which may move when another event arrives, so it is
  // looked up afresh for each use and not kept.
  auto answer = [&]() -> const Event* {
    for (std::size_t i = from; i < pSink_->events.size(); ++i) {
      const Event& e = pSink_->events[i];
      if ((e.dispid == Ev::OnLayerConnectionCompleted || e.dispid == Ev::OnLayerConnectionError) && e.text == wide)
        return &e;
    }
    return nullptr;
  };
  VARIANT_BOOL queued = VARIANT_FALSE;
  if ((layers.Get()->*add)(Text(name).Get(), Text(connection).Get(), &queued) != S_OK || queued != VARIANT_TRUE)
    return false;
  if (!PumpUntil([&] { return answer() != nullptr; })) return false;
  // The wait ends on a completion or an error alike, and only the first is a success.
  return answer()->dispid == Ev::OnLayerConnectionCompleted;
}

bool KyMapHostTest::UpdateAndWait() {
  // Earlier redraws end, and their completions come through, before counting.
  if (map_->WaitForAllDrawing() != S_OK || !PumpQueued()) return false;
  // With 3 completions so far, the wait below ends at the fourth. An old one arriving after this
  // count would end it too early.
  const int before = pSink_->Count(Ev::OnMapDrawCompleted);
  if (map_->Update() != S_OK) return false;
  return PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > before; }) &&
         map_->WaitForAllDrawing() == S_OK;
}

// Failures are only recorded, so the image may come back unfilled.
KyRgbaImage KyMapHostTest::Save(const std::string& path) {
  KyRgbaImage image;
  VARIANT_BOOL saved = VARIANT_FALSE;
  EXPECT_EQ(map_->SaveMapToFile(Text(path).Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE) << path;
  EXPECT_TRUE(KyReadImage(path, &image)) << path;
  return image;
}

namespace {

// With onePerPart each ring becomes one record, so two rings give f0 and f1. Otherwise each point
// of the first part is a record of its own, and parts must not be empty.
std::string Write(const std::string& path, int type, const std::vector<Ring>& parts, bool onePerPart) {
  SHPHandle shp = SHPCreate((path + ".shp").c_str(), type);
  DBFHandle dbf = DBFCreate((path + ".dbf").c_str());
  EXPECT_TRUE(shp && dbf);
  if (!shp || !dbf) return "";
  DBFAddField(dbf, "NAME", FTString, 16, 0);
  const std::size_t records = onePerPart ? parts.size() : parts.front().size();
  for (std::size_t r = 0; r < records; ++r) {
    std::vector<double> x, y;
    if (onePerPart) {
      for (const auto& [px, py] : parts[r]) x.push_back(px), y.push_back(py);
    } else {
      x.push_back(parts.front()[r].first);
      y.push_back(parts.front()[r].second);
    }
    SHPObject* o = SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
    // -1 appends the shape. The returned index also picks the attribute row, keeping shape and
    // name in step.
    const int id = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, id, 0, ("f" + std::to_string(id)).c_str());
  }
  // Closing completes both files, so it has to come before the path is handed to a reader.
  SHPClose(shp);
  DBFClose(dbf);
  return path + ".shp";
}

}  // namespace

std::string KyMapHostTest::WritePolygons(const std::string& path, const std::vector<Ring>& rings) {
  return Write(path, SHPT_POLYGON, rings, true);
}

std::string KyMapHostTest::WritePoints(const std::string& path, const Ring& points) {
  return Write(path, SHPT_POINT, {points}, false);
}

unsigned PixelAt(const KyRgbaImage& image, int x, int y) {
  // Rows follow each other without padding, four bytes to a pixel: at width 320, pixel (10, 2)
  // starts at (2 * 320 + 10) * 4 = 2600. x and y must lie inside the image, as nothing checks
  // them.
  const std::uint8_t* p = &image.bgra[(static_cast<std::size_t>(y) * image.width + x) * 4];
  // Bytes in the order blue, green, red become 0xRRGGBB and alpha is left out: 00 80 FF gives
  // 0xFF8000.
  return (unsigned{p[2]} << 16) | (unsigned{p[1]} << 8) | p[0];
}

}  // namespace kyhost
