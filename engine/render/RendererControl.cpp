#include "engine/render/RendererControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/log/KyConsoleLogger.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMapImageFile.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyConversion.h"
#include "core/util/KyPathUtil.h"
#include "core/view/KyViewTransform.h"
#include "engine/access/KyRequest.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/drawers/KyLayerDrawerSet.h"
#include "engine/labels/LabelControl.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/render/KyEditOverlay.h"
#include "engine/render/KyExtrusionPass.h"
#include "engine/render/KyExtrusionStage.h"
#include "engine/render/KyIdleRequest.h"
#include "engine/render/KyLabelPass.h"
#include "engine/render/KyLegendPass.h"
#include "engine/render/KyPresentRequest.h"
#include "engine/render/KyProgressiveFlush.h"
#include "engine/render/KyRedrawRequest.h"
#include "engine/render/ScaleBarControl.h"
#include "platform/gdiplus/KyBandWorkers.h"
#include "platform/kernel/Kernel.h"
#include "platform/window/WinUser.h"

namespace {

constexpr DWORD kRequestWaitMs = 100;  // the idle turn's period
constexpr int kClipMargin = 500;       // pixels around the window inside the clip window
constexpr int kPlaceholderSquare = 128;
constexpr COLORREF kPlaceholderDark = 0xD4D4D4;
constexpr COLORREF kPlaceholderLight = 0xE8E8E8;
constexpr char kVersionText[] = "Brellin-Ky 1.0";
constexpr unsigned int kJpegQuality = 75;

void LogLine(const char* text, bool red, bool green, bool blue) {
  if (g_Logger) g_Logger->WriteLine(text, red, green, blue);
}

void LogWrite(const char* text, bool red, bool green, bool blue) {
  if (g_Logger) g_Logger->Write(text, red, green, blue);
}

void LogWhite(const char* text) { LogLine(text, true, true, true); }

}  // namespace

// The label manager exists from the start, so that a host's Labels object
// works before the control is activated; Init gives it the layer list.
RendererControl::RendererControl() : pLabelControl_(new LabelControl()) {}

RendererControl::~RendererControl() {
  delete pScaleBar_;
  delete pView_;
  delete pLabelControl_;
  delete pMapSurface_;  // waits for its band workers
  delete pScreenSurface_;
  delete pBandWorkers_;
  if (pMapBitmap_) pMapBitmap_->Release();
  if (pScreenBitmap_) pScreenBitmap_->Release();
  delete pMapBitmap_;
  delete pScreenBitmap_;
  delete pLayerDrawerSet_;
  delete pExtrusionQueue_;
  delete pOwnExtrusionPass_;
  delete pPointBuffer_;
  for (KyRequest* request : lstRequests_) delete request;
  lstRequests_.clear();
}

void RendererControl::Init(HWND hWnd, LayerControl* layers, ResourceControl* resources, KyEditOverlay* edit,
                           KyLegendPass* legends, HDC hdc) {
  hWnd_ = hWnd;
  pLayerControl_ = layers;
  pResourceControl_ = resources;
  pEditControl_ = edit;
  pLegendControl_ = legends;
  hDC_ = hdc;
  pPointBuffer_ = new KyClipper();
  pView_ = new KyViewTransform(0, 0, 10, 10, 0, 0, 10, 10);
  pMapBitmap_ = new KyMemoryBitmap(24);
  pScreenBitmap_ = new KyMemoryBitmap(24);
  pMapSurface_ = new KyDrawingSurface(false);
  // Large layers are drawn over the machine's cores, in bands of the map image.
  if (const int threads = Gdiplus::KyBandWorkers::ThreadsForThisMachine(); threads > 1) {
    pBandWorkers_ = new Gdiplus::KyBandWorkers(threads, 2 * threads);
    pMapSurface_->SetBandWorkers(pBandWorkers_);
  }
  pScreenSurface_ = new KyDrawingSurface(false);
  pExtrusionQueue_ = new KyExtrusionDrawQueue();
  pLayerDrawerSet_ = new KyLayerDrawerSet(pPointBuffer_, pExtrusionQueue_);
  pOwnExtrusionPass_ = new KyExtrusionPass(pPointBuffer_);
  if (!pExtrusionPass_) pExtrusionPass_ = pOwnExtrusionPass_;
  pLabelControl_->SetLayerControl(layers);
  pLabelControl_->SetRendererGate(this);
  if (!pLabelPass_) pLabelPass_ = pLabelControl_;
  pScaleBar_ = new ScaleBarControl(pView_, hdc);
}

void RendererControl::SetExtrusionPass(KyExtrusionStage* pass) {
  pExtrusionPass_ = pass ? pass : pOwnExtrusionPass_;
}

void RendererControl::SetLabelPass(KyLabelPass* pass) { pLabelPass_ = pass ? pass : pLabelControl_; }

void RendererControl::TakeLabelControl(RendererControl& old) {
  if (&old == this || !old.pLabelControl_) return;
  if (pLabelPass_ == pLabelControl_) pLabelPass_ = nullptr;
  delete pLabelControl_;  // its own, still empty
  pLabelControl_ = old.pLabelControl_;
  old.pLabelControl_ = nullptr;
  if (old.pLabelPass_ == pLabelControl_) old.pLabelPass_ = nullptr;
  if (pLabelControl_) pLabelControl_->SetRendererGate(this);
}

// ------------------------------------------------------------------ thread

bool RendererControl::StartThread() {
  StopThread();
  SetAbort(false);
  hRequestEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  hIdleEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!hRequestEvent_ || !hIdleEvent_) {
    LogLine("RendererControl: the rendering thread's events could not be made", true, false, false);
    return false;
  }
  {
    // Requests queued before the thread existed run at once; with none, the
    // new thread rests, so a wait for idle need not last until its first turn.
    std::lock_guard<KyCriticalSection> lock(csQueue_);
    SetEvent(lstRequests_.empty() ? hIdleEvent_ : hRequestEvent_);
  }
  hThread_ = CreateThread(nullptr, 0, &RendererControl::ThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (!hThread_) {
    // Nothing runs, so nothing is running: waits for idle end at once.
    SetEvent(hIdleEvent_);
    LogLine("RendererControl: the rendering thread could not be started", true, false, false);
    return false;
  }
  SetThreadPriority(hThread_, THREAD_PRIORITY_NORMAL);
  bRunning_ = true;
  ResumeThread(hThread_);
  return true;
}

void RendererControl::StopThread() {
  if (!hThread_) {
    // A failed start may have left its events behind.
    if (hIdleEvent_) CloseHandle(hIdleEvent_);
    if (hRequestEvent_) CloseHandle(hRequestEvent_);
    hIdleEvent_ = hRequestEvent_ = nullptr;
    return;
  }
  SetAbort(true);
  bRunning_ = false;
  SetEvent(hRequestEvent_);
  LogWrite("destroy RendererControl's Request Processing Thread: ", false, true, false);
  LogWrite(".", true, false, false);
  DWORD exitCode = STILL_ACTIVE;
  while (GetExitCodeThread(hThread_, &exitCode) && exitCode == STILL_ACTIVE) {
    // Up to 100 ms between polls, but no longer than the thread takes to end.
    WaitForSingleObject(hThread_, 100);
    LogWrite(".", true, false, false);
  }
  CloseHandle(hIdleEvent_);
  CloseHandle(hThread_);
  CloseHandle(hRequestEvent_);
  hIdleEvent_ = hThread_ = hRequestEvent_ = nullptr;
  LogLine(" OK!", false, true, false);
}

DWORD RendererControl::ThreadProc(LPVOID parameter) {
  // Nothing may escape the thread's entry.
  try {
    static_cast<RendererControl*>(parameter)->RunRequests();
  } catch (const std::exception& e) {
    LogLine(e.what(), true, false, false);
  } catch (...) {
    LogLine("RendererControl::ThreadProc: unknown exception", true, false, false);
  }
  return 0;
}

void RendererControl::RunRequests() {
  LogWhite("Rendering Thread Function Run..");
  while (bRunning_) {
    WaitForSingleObject(hRequestEvent_, kRequestWaitMs);
    if (!bRunning_) return;
    ResetEvent(hIdleEvent_);
    KyRequest* request = nullptr;
    {
      std::lock_guard<KyCriticalSection> lock(csQueue_);
      if (!lstRequests_.empty()) {
        request = lstRequests_.front();
        lstRequests_.pop_front();
      }
    }
    // With nothing queued, present; but not while the abort flag is raised:
    // whoever raised it (WaitForIdle, the view guard) relies on nothing
    // drawing until it is lowered. The flag is read after the idle event
    // was reset, so a waiter that saw the event set also sees this turn skip.
    if (!request && !IsAbortRaised()) {
      if (bIdlePresentSuspended_)
        request = new KyIdleRequest(this);
      else
        request = new KyPresentRequest(this);
    }
    if (request) {
      try {
        request->Execute(&bAbort_);
      } catch (...) {
        // A failing request must not end the thread; it is dropped.
        LogLine("RendererControl: a request failed", true, false, false);
      }
      delete request;
    }
    std::lock_guard<KyCriticalSection> lock(csQueue_);
    ResetEvent(hRequestEvent_);
    if (lstRequests_.empty())
      SetEvent(hIdleEvent_);
    else
      SetEvent(hRequestEvent_);  // queued meanwhile: keep going
  }
  LogWhite("Rendering Thread Function End..");
}

void RendererControl::AddRequest(KyRequest* request) {
  if (!request) return;
  LogWhite("Waiting All Request Completed of RendererControl start...");
  SetAbort(true);
  WaitForSingleObject(hIdleEvent_, INFINITE);  // fails at once while there is no thread
  LogWhite("Waiting All Request Completed of RendererControl end...");
  SetAbort(false);
  std::lock_guard<KyCriticalSection> lock(csQueue_);
  lstRequests_.push_back(request);
  // Not idle from now on, though the thread has not woken yet: a wait for
  // idle right after this must wait for the request too. Without a thread
  // the request only waits for a later start, and waits still end at once.
  if (hThread_) ResetEvent(hIdleEvent_);
  SetEvent(hRequestEvent_);
}

void RendererControl::WaitForIdle(bool abort) {
  LogWhite("Waiting All Request Completed of RendererControl start...");
  SetAbort(abort);
  WaitForSingleObject(hIdleEvent_, INFINITE);
  LogWhite("Waiting All Request Completed of RendererControl end...");
}

// ------------------------------------------------------------------ drawing

bool RendererControl::HasLayers() const { return pLayerControl_ && pLayerControl_->GetCount() > 0; }

template <typename Change>
void RendererControl::ChangeView(Change change) {
  SetAbort(true);
  std::lock_guard<KyCriticalSection> draw(csDraw_);
  SetAbort(false);
  std::lock_guard<KyCriticalSection> present(csPresent_);
  change();
}

bool RendererControl::RunWithoutDraw(const std::function<void()>& change) {
  if (csDraw_.TryLock()) {
    change();
    csDraw_.Unlock();
    return false;
  }
  SetAbort(true);
  std::lock_guard<KyCriticalSection> draw(csDraw_);
  SetAbort(false);
  change();
  return true;
}

bool RendererControl::TryWithoutDraw(const std::function<void()>& change) {
  if (!csDraw_.TryLock()) return false;
  change();
  csDraw_.Unlock();
  return true;
}

void RendererControl::Redraw() {
  SendMessageA(hWnd_, WM_KY_BEFORE_MAP_DRAWING, 0, 0);
  ClearMapSurface();
  if (HasLayers()) AddRequest(new KyRedrawRequest(this));
}

void RendererControl::ClearMapSurface() {
  ChangeView([this] { ClearMapSurfaceUnguarded(); });
}

void RendererControl::ClearMapSurfaceUnguarded() {
  if (!pMapSurface_ || !pMapSurface_->GetGraphics() || !pMapBitmap_->GetBits()) return;
  const COLORREF c = clrBackground_.load();
  pMapSurface_->GetGraphics()->Clear(Gdiplus::Color(0xFF, GetRValue(c), GetGValue(c), GetBValue(c)));
}

void RendererControl::DrawMap(const bool* pAbort) {
  std::lock_guard<KyCriticalSection> draw(csDraw_);
  LogLine("KyRedrawRequest: ", false, true, false);
  if (g_Logger) g_Logger->PerformanceTest(true, true);
  const double scale = GetMapScale();
  ClearMapSurfaceUnguarded();
  pExtrusionQueue_->Clear();
  KyFloatBox box;
  GetMapExtent(&box);
  // Remember whether the timer was started: AutoRefreshMode may change
  // during the draw, and a started timer must not outlive it.
  const bool timer = bAutoRefresh_.load();
  if (timer) SetTimer(hWnd_, IDT_PROGRESSIVE_FLUSH, kProgressiveFlushMs, nullptr);
  bDrawing_ = true;

  // A redraw queued before the first resize has no pixels to draw into.
  if (pMapBitmap_->GetBits() && pLayerControl_) {
    LayerControl::Iterator it;
    std::vector<const KyObjectSet*> extruded;  // the sets the queued blocks point into
    while (KyLayer* layer = pLayerControl_->NextLayer(it)) {
      if (KyIsAborted(pAbort)) break;
      const bool visible = layer->GetVisibility().IsVisibleAtScale(scale);
      const bool withAttributes = layer->IsDrawnWithTheme(scale) ||
                                  (pLabelPass_ && pLabelPass_->IsLayerLabelVisible(layer->GetName(), scale));
      if (!visible && !withAttributes) continue;
      // A layer sharing the object set of blocks already queued (a reference
      // to a 3D-themed layer) would refill it and free their features: the
      // blocks so far are painted first.
      KyMapAccess* access = layer->GetAccess();
      const KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
      if (set && std::find(extruded.begin(), extruded.end(), set) != extruded.end()) {
        if (pExtrusionPass_) pExtrusionPass_->Draw(pExtrusionQueue_, pMapSurface_, pView_, pAbort, scale);
        pExtrusionQueue_->Clear();
        extruded.clear();
      }
      // A layer that is only labelled is queried but not drawn.
      layer->Query(&box, pView_, withAttributes, pAbort);
      if (!visible) continue;
      if (KyIsAborted(pAbort)) break;
      LogWhite(layer->GetName().c_str());
      const std::size_t queued = pExtrusionQueue_->GetCount();
      pLayerDrawerSet_->DrawLayer(layer, pMapSurface_, pView_, pAbort);
      if (pExtrusionQueue_->GetCount() != queued && set) extruded.push_back(set);
    }
    if (pExtrusionPass_) pExtrusionPass_->Draw(pExtrusionQueue_, pMapSurface_, pView_, pAbort, scale);
    if (!KyIsAborted(pAbort) && pLabelPass_) pLabelPass_->DrawLabels(pMapSurface_, pView_, pAbort, scale);
  }

  if (timer) KillTimer(hWnd_, IDT_PROGRESSIVE_FLUSH);
  PostMessageA(hWnd_, WM_KY_MAP_DRAW_COMPLETED, 0, 0);
  bDrawing_ = false;
  if (g_Logger) g_Logger->PerformanceTest(false, true);
}

void RendererControl::Present() {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  if (!pScreenBitmap_ || !pScreenBitmap_->GetBits()) return;
  if (HasLayers()) {
    pMapBitmap_->BlitTo(pScreenBitmap_->GetMemDC(), 0, 0);
    DrawOverlay(pScreenSurface_);
  }
  if (!bDrawing_ && pEditControl_) pEditControl_->Draw(pScreenSurface_, &bAbort_);
  if (hDC_) pScreenBitmap_->BlitTo(hDC_, 0, 0);
}

void RendererControl::ReleaseDeviceContext() {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  hDC_ = nullptr;
}

void RendererControl::DrawOverlay(KyDrawingSurface* surface) {
  if (!surface) return;
  const int width = pView_->GetScreenWidth(), height = pView_->GetScreenHeight();
  surface->SetPen(0xFF, clrOutline_.load(), 1.0f, 0);
  surface->FrameRect(0, 0, width - 1, height - 1);
  pScaleBar_->Draw(surface);
  if (pLegendControl_) pLegendControl_->DrawLegends(surface);
}

void RendererControl::DrawPanPreview(KyMemoryBitmap* target, KyDrawingSurface* surface, int dx, int dy,
                                     bool withPlaceholder) {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  if (!target || !surface || !pMapBitmap_) return;
  if (withPlaceholder) DrawPlaceholder(pView_->GetScreenWidth(), pView_->GetScreenHeight(), surface, false);
  pMapBitmap_->BlitTo(target->GetMemDC(), dx, dy);
  DrawOverlay(surface);
}

void RendererControl::DrawPlaceholder(int width, int height, KyDrawingSurface* surface, bool withVersion) {
  if (!surface) return;
  surface->SetFont(u"맑은 고딕", 12.0f, Gdiplus::FontStyleRegular);
  static const WCHAR kMaker[] = u"(주)노르바드";
  for (int column = 0; column * kPlaceholderSquare < width; ++column) {
    for (int row = 0; row * kPlaceholderSquare < height; ++row) {
      const int x = column * kPlaceholderSquare, y = row * kPlaceholderSquare;
      const bool dark = (column + row) % 2 == 0;
      surface->SetFillColor(0xFF, dark ? kPlaceholderDark : kPlaceholderLight);
      surface->FillRect(x, y, x + kPlaceholderSquare, y + kPlaceholderSquare);
      surface->DrawHaloText(kMaker, x + kPlaceholderSquare / 2, y + kPlaceholderSquare / 2, 0, 0xFFFFFF, dark ? 20 : 10,
                            1);
    }
  }
  if (withVersion) {
    surface->SetFont(u"Arial", 12.0f, Gdiplus::FontStyleBold);
    surface->SetTextColor(0xFF, 0x1E46FA);
    OLECHAR text[64];
    surface->DrawText(AnsiToWide(kVersionText, text), 7, 10, 0);
  }
}

bool RendererControl::Resize(int width, int height) {
  bool refitted = false;
  ChangeView([&] {
    pView_->SetScreenOrigin(0, 0);
    pView_->SetScreenCorner(width, height);
    pMapBitmap_->Resize(hDC_, width, height);
    pScreenBitmap_->Resize(hDC_, width, height);
    pMapSurface_->AttachDc(pMapBitmap_->GetMemDC());
    pScreenSurface_->AttachDc(pScreenBitmap_->GetMemDC());
    pPointBuffer_->SetWindow(-kClipMargin, -kClipMargin, width + kClipMargin, height + kClipMargin);
    if (pScreenBitmap_->GetBits()) DrawPlaceholder(width, height, pScreenSurface_, false);
    bSized_ = width > 0 && height > 0;
    if (bSized_ && std::exchange(bFitPending_, false)) {
      ZoomToBoxWithMarginUnguarded(boxFitPending_);
      refitted = true;
    }
  });
  return refitted;
}

bool RendererControl::SaveImage(const char* path, int x, int y, int width, int height) {
  if (!path || !pMapBitmap_) return false;
  // Not aborted: the caller wants the picture the running redraw makes.
  std::lock_guard<KyCriticalSection> draw(csDraw_);
  if (width == -1) {
    width = pView_->GetScreenWidth();
    height = pView_->GetScreenHeight();
  }
  std::string extension = GetFileExtension(path);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string file = path;
  int format;
  if (extension == ".BMP") {
    format = 0;
  } else if (extension == ".PNG") {
    format = 2;
  } else if (extension == ".JPG") {
    format = 1;
  } else {
    file += ".jpg";
    format = 1;
  }
  return SaveDcRegionToFile(pMapBitmap_->GetMemDC(), file.c_str(), format, x, y, width, height, kJpegQuality);
}

// ------------------------------------------------------------------ view

// The getters read the view under csPresent_: the connection worker may be
// changing it (ZoomToBoxWithMargin) while the window thread asks.
void RendererControl::GetImageSize(int* width, int* height) const {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  if (width) *width = pView_->GetScreenWidth();
  if (height) *height = pView_->GetScreenHeight();
}

void RendererControl::GetMapCenter(double out[2]) const {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  out[0] = pView_->GetCenterX();
  out[1] = pView_->GetCenterY();
}

void RendererControl::GetMapExtent(KyFloatBox* out) const {
  if (!out) return;
  std::lock_guard<KyCriticalSection> present(csPresent_);
  const int width = pView_->GetScreenWidth(), height = pView_->GetScreenHeight();
  out->xmin = static_cast<float>(pView_->ScreenToWorldX(0));
  out->xmax = static_cast<float>(pView_->ScreenToWorldX(width));
  out->ymin = static_cast<float>(pView_->ScreenToWorldY(height));
  out->ymax = static_cast<float>(pView_->ScreenToWorldY(0));
}

double RendererControl::GetMapScale() const {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  return pScaleBar_->GetMapScale();
}

double RendererControl::GetMetersPerPixel() const {
  std::lock_guard<KyCriticalSection> present(csPresent_);
  return pScaleBar_->GetMetersPerPixel();
}

void RendererControl::SetMapCenter(double x, double y) {
  ChangeView([&] { pView_->CenterAt(x, y); });
}

void RendererControl::SetMapExtent(double x1, double y1, double x2, double y2) {
  ChangeView([&] {
    bFitPending_ = false;  // the host's box wins over a fit made before the first size
    pView_->ZoomToRect(x1, y2, x2, y1);
  });
}

void RendererControl::ZoomToBox(const KyFloatBox* box) {
  if (!box) return;
  ChangeView([&] {
    bFitPending_ = false;
    pView_->ZoomToRect(box->xmin, box->ymax, box->xmax, box->ymin);
  });
}

void RendererControl::ZoomToScreenRect(int x1, int y1, int x2, int y2) {
  ChangeView([&] {
    pView_->ZoomToRect(pView_->ScreenToWorldX(x1), pView_->ScreenToWorldY(y1), pView_->ScreenToWorldX(x2),
                       pView_->ScreenToWorldY(y2));
  });
}

void RendererControl::PanByScreenOffset(int x1, int y1, int x2, int y2) {
  ChangeView([&] {
    pView_->Pan(pView_->ScreenToWorldX(x1) - pView_->ScreenToWorldX(x2),
                pView_->ScreenToWorldY(y1) - pView_->ScreenToWorldY(y2));
  });
}

void RendererControl::Zoom(double factor) {
  ChangeView([&] { pView_->Zoom(factor); });
}

void RendererControl::SetMapScale(double scale) {
  // Zero would divide by zero and a negative scale mirror the view.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  ChangeView([&] { pView_->Zoom(GetMapScale() / scale); });
}

void RendererControl::ZoomFullExtent() {
  if (!pLayerControl_) return;
  KyFloatBox box;
  pLayerControl_->GetFullExtent(&box);
  ZoomToBoxWithMargin(&box);
}

void RendererControl::ZoomToBoxWithMargin(const KyFloatBox* box) {
  if (!box) return;
  ChangeView([&] { ZoomToBoxWithMarginUnguarded(*box); });
}

void RendererControl::ZoomToBoxWithMarginUnguarded(const KyFloatBox& box) {
  // The empty box (no layers, or graphic layers only) would set an inverted
  // extent and make the scale negative or infinite: keep the view.
  if (!(box.xmin <= box.xmax) || !(box.ymin <= box.ymax) || !std::isfinite(box.xmin) || !std::isfinite(box.xmax) ||
      !std::isfinite(box.ymin) || !std::isfinite(box.ymax))
    return;
  if (!bSized_) {
    // A layer connected before the window had its size: fit again once it has.
    bFitPending_ = true;
    boxFitPending_ = box;
  }
  pView_->SetExtentMin(box.xmin, box.ymin);
  pView_->SetExtentMax(box.xmax, box.ymax);
  pView_->Zoom(0.9);
}

bool RendererControl::IsScaleBarVisible() const { return pScaleBar_ && pScaleBar_->IsVisible(); }

void RendererControl::SetScaleBarVisible(bool visible) {
  if (pScaleBar_) pScaleBar_->SetVisible(visible);
}
