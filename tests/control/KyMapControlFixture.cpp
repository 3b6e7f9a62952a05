// The in-process map control fixture.
#include "tests/control/KyMapControlFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/surface/KyMemoryBitmap.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRequest.h"
#include "engine/render/RendererControl.h"
#include "platform/com/ComRuntime.h"
#include "platform/window/KyWindowSurface.h"

namespace kytest {

// Swaps descriptor 2 itself, so output that bypasses the stdio stream is caught too. If no
// temporary file can be made, the path stays empty and nSaved_ stays -1, which the destructor
// takes as nothing to restore or delete.
StderrCapture::StderrCapture() {
  char pattern[] = "/tmp/kymapcontrol-log-XXXXXX";
  const int fd = ::mkstemp(pattern);
  if (fd < 0) return;
  strPath_ = pattern;
  // Text buffered before the capture must go to the old target, not into the file.
  std::fflush(stderr);
  nSaved_ = ::dup(2);
  ::dup2(fd, 2);
  ::close(fd);
  ::setenv("KY_DEBUG_CONSOLE", "1", 1);
}

StderrCapture::~StderrCapture() {
  ::unsetenv("KY_DEBUG_CONSOLE");
  // Flushed while descriptor 2 still leads to the file; after the restore, leftover text would
  // reach the real standard error.
  std::fflush(stderr);
  if (nSaved_ >= 0) {
    ::dup2(nSaved_, 2);
    ::close(nSaved_);
  }
  if (!strPath_.empty()) ::unlink(strPath_.c_str());
}

// Reads the file from its start on each call, so the result is everything captured so far; without
// a file it is empty.
std::string StderrCapture::Text() const {
  std::fflush(stderr);
  std::ifstream in(strPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MapControlTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  // A class name registers only once per process, so the static keeps the result for later tests.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KyMapHostFrame";
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  hFrame_ = CreateWindowExA(0, "KyMapHostFrame", "host", 0, 0, 0, kWidth + 40, kHeight + 40, nullptr, nullptr, nullptr,
                            nullptr);
  ASSERT_NE(hFrame_, nullptr);
}

void MapControlTest::TearDown() {
  // The control must go before its parent frame and before COM shuts down. After a test's own
  // Close() this finds null pointers and releases nothing twice.
  Close();
  if (hFrame_) DestroyWindow(hFrame_);
  CoUninitialize();
}

void MapControlTest::Host(bool userMode) {
  ASSERT_EQ(CComObject<KyMapControl>::CreateInstance(&pControl_), S_OK);
  // This is the reference that Close() gives back.
  pControl_->AddRef();
  ASSERT_EQ(
      host_.HostControl(pControl_->GetControllingUnknown(), hFrame_, {10, 10, 10 + kWidth, 10 + kHeight}, userMode),
      S_OK);
  hControl_ = host_.GetControlWindow();
  ASSERT_NE(hControl_, nullptr);
  CComObject<EventSink>* sink;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  pSink_ = sink;
  DWORD cookie = 0;
  ASSERT_EQ(host_.Advise(static_cast<IDispatch*>(sink), DIID__IKyMapControlEvents, &cookie), S_OK);
}

// Leaves pSink_ alone, so a test can still read the recorded events afterwards.
void MapControlTest::Close() {
  host_.Close();
  if (pControl_) pControl_->Release();
  pControl_ = nullptr;
  hControl_ = nullptr;
}

bool MapControlTest::PumpUntil(const std::function<bool()>& done, DWORD ms) { return KyPumpMessagesUntil(done, ms); }

// Compares with the count beforehand, so earlier layers don't satisfy the wait. A refused layer
// raises a different event, so this returns false only after the full timeout.
bool MapControlTest::AddShapeLayer(const std::string& name, const std::string& path) {
  const int before = pSink_->Count(Ev::OnLayerConnectionCompleted);
  pControl_->GetAccessControl()->AddRequest(new KyConnectionRequest(pControl_->GetAccessControl(), name, path));
  return PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) > before; });
}

bool MapControlTest::UpdateAndWait() {
  const int before = pSink_->Count(Ev::OnMapDrawCompleted);
  if (pControl_->Update() != S_OK) return false;
  // The completion of a redraw aborted earlier may be the one counted: the
  // wait for the drawing makes sure this one has ended too.
  return PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > before; }) &&
         pControl_->WaitForAllDrawing() == S_OK;
}

COLORREF MapControlTest::MapPixel(int x, int y) const {
  const KyMemoryBitmap* map = pControl_->GetRendererControl()->GetMapBitmap();
  if (!map || !map->GetBits() || x < 0 || y < 0 || x >= map->GetWidth() || y >= map->GetHeight())
    return 0xFFFFFFFFu;  // no such pixel
  // Rows are stored bottom-up with three bytes per pixel, blue first: in a 300-high image, (200,
  // 150) is row 149, byte 600.
  const BYTE* p = static_cast<const BYTE*>(map->GetBits()) + (map->GetHeight() - 1 - y) * map->GetStride() + x * 3;
  return RGB(p[2], p[1], p[0]);
}

// Compares one pixel's colour, so it succeeds at once if the window already matches there.
bool MapControlTest::WaitForPresent() {
  auto surface = KyGetWindowSurface(hControl_);
  if (!surface) return false;
  return PumpUntil([&] { return surface->GetPixel(kWidth / 2, kHeight / 2) == MapPixel(kWidth / 2, kHeight / 2); });
}

void MapControlTest::Mouse(UINT message, int x, int y) {
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_TRUE(KyInjectMouse(hControl_, message, x, y));
  Pump(10);
}

}  // namespace kytest
