// The map control: construction and destruction of the managers, the
// window and its messages, the two timers and the mouse modes.
#include "control/KyMapControl.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "control/automation/KyAutomation.h"
#include "control/extension/ExtensionControl.h"
#include "control/extension/KyThreadBoundDispatch.h"
#include "core/http/KyHttpClient.h"
#include "core/log/KyConsoleLogger.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/util/KyBufferPool.h"
#include "core/view/KyViewTransform.h"
#include "engine/access/AccessControl.h"
#include "engine/edit/EditControl.h"
#include "engine/edit/KyKeyHandler.h"
#include "engine/edit/KyMouseTool.h"
#include "engine/labels/LabelControl.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"
#include "engine/projection/KyProjection.h"
#include "engine/render/KyProgressiveFlush.h"
#include "engine/render/RendererControl.h"
#include "engine/render/ViewHistoryControl.h"
#include "engine/legends/LegendControl.h"
#include "engine/resources/ResourceControl.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "platform/gdi/WinGdi.h"
#include "platform/window/WinUser.h"

LONG g_LiveControlCount = 0;

namespace {

constexpr const char* kWindowClass = "KyMapControl";
constexpr std::size_t kBufferBlocks = 2;
constexpr std::size_t kBufferBlockSize = 10485760;

// The controls of the process and their loggers, guarded by one lock (controls
// may live on several apartment threads). g_Logger is the logger of the
// newest live control. A logger whose control goes while others live is kept
// until the last control goes: the other controls' threads may have read
// g_Logger while it pointed to it and still be writing.
struct KyLiveControls {
  std::mutex mutex;
  std::vector<KyConsoleLogger*> vecLoggers;                  // of the live controls, oldest first
  std::vector<std::unique_ptr<KyConsoleLogger>> vecRetired;  // of controls gone while others lived
};

KyLiveControls& LiveControls() {
  static KyLiveControls live;
  return live;
}

// Line colours: yellow for the control's own method lines, white for its
// release and destruction, green for progress.
void Yellow(KyConsoleLogger* log, const char* text) { log->WriteLine(text, true, true, false); }
void White(KyConsoleLogger* log, const char* text) { log->WriteLine(text, true, true, true); }

VARIANT_BOOL KeyState(WPARAM flags, WPARAM key) { return (flags & key) ? VARIANT_TRUE : VARIANT_FALSE; }

// Keeps the control alive while one of its messages is handled: a sink may
// release the last reference during an event.
class KyHoldControl {
 public:
  explicit KyHoldControl(IUnknown* p) : p_(p) { p_->AddRef(); }
  ~KyHoldControl() { p_->Release(); }
  KyHoldControl(const KyHoldControl&) = delete;
  KyHoldControl& operator=(const KyHoldControl&) = delete;

 private:
  IUnknown* p_;
};

// Graphic elements take their symbols and caption style from the engine. A
// host may make elements before any control exists, so the style is there
// from the moment the module is loaded, not only from the first control on.
const bool kElementStyleInstalled = (KyEngineElementStyle::Install(), true);

}  // namespace

// ------------------------------------------------------------ lifetime

KyMapControl::KyMapControl() {
  pLogger_ = std::make_unique<KyConsoleLogger>();
  Yellow(pLogger_.get(), "KyMapControl::KyMapControl");
  // The control is always windowed: CreateControlWindow makes its window on
  // every activation.
  KyEngineElementStyle::Install();
  pCoordConverter_ = std::make_unique<KyProjection>();
  pAccessControl_ = std::make_unique<AccessControl>();
  pLayerControl_ = std::make_unique<LayerControl>();
  pRendererControl_ = std::make_unique<RendererControl>();
  pResourceControl_ = std::make_unique<ResourceControl>();
  pViewHistory_ = std::make_unique<ViewHistoryControl>();
  nMouseMode_ = KyNormalMode;
  bMouseDown_ = false;
  pBufferPool_ = std::make_unique<KyBufferPool>(kBufferBlocks, kBufferBlockSize);
  pEditControl_ = std::make_unique<EditControl>();
  pEditMouseTool_ = pEditControl_.get();
  pEditKeyHandler_ = pEditControl_.get();
  pLegendControl_ = std::make_unique<LegendControl>();
  layerWatchers_.Add(pEditControl_.get());
  layerWatchers_.Add(pLegendControl_.get());
  pLayerControl_->SetLayerWatcher(&layerWatchers_);
  pExtensionControl_ = std::make_unique<ExtensionControl>();
  AddConnectionPoint(DIID__IKyMapControlEvents);
  {
    KyLiveControls& live = LiveControls();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.vecLoggers.push_back(pLogger_.get());
    // Nothing from here on throws: the count, the session and g_Logger are
    // undone by the destructor only, which runs once construction is done.
    if (++g_LiveControlCount == 1) OpenInternetSession();
    g_Logger = pLogger_.get();
  }
  bResizePending_ = false;
}

KyMapControl::~KyMapControl() {
  tie_.Cut();
  White(pLogger_.get(), "KyMapControl::~KyMapControl");
  if (bRendererReady_) pRendererControl_->WaitForIdle(true);
  // Both workers end before anything they use is freed.
  pAccessControl_->StopThread();
  pRendererControl_->StopThread();

  pCoordConverter_.reset();
  pBufferPool_.reset();
  KyLiveControls& live = LiveControls();
  {
    std::lock_guard<std::mutex> lock(live.mutex);
    if (--g_LiveControlCount == 0) CloseInternetSession();
  }
  // Symbols of the layers only watch the resources: they may go first.
  pResourceControl_.reset();
  pAccessControl_.reset();
  pLayerControl_.reset();
  pRendererControl_.reset();
  // Chart keys only reference layers; the list went first, so no key is drawn again.
  pLegendControl_.reset();
  pEditMouseTool_ = nullptr;
  pEditKeyHandler_ = nullptr;
  pEditControl_.reset();
  pViewHistory_.reset();
  // Instances belong to their callers; a run still going reaches the
  // control only through its window, which is gone.
  pExtensionControl_.reset();

  // The logger last. g_Logger passes to the newest control still alive.
  std::unique_ptr<KyConsoleLogger> retired;
  {
    std::lock_guard<std::mutex> lock(live.mutex);
    auto& loggers = live.vecLoggers;
    for (auto it = loggers.begin(); it != loggers.end(); ++it) {
      if (*it == pLogger_.get()) {
        loggers.erase(it);
        break;
      }
    }
    if (g_Logger == pLogger_.get()) g_Logger = loggers.empty() ? nullptr : loggers.back();
    if (g_LiveControlCount > 0) {
      live.vecRetired.push_back(std::move(pLogger_));
    } else {
      live.vecRetired.clear();  // no thread of any control is left to write
      retired = std::move(pLogger_);
    }
  }
  retired.reset();
}

HRESULT KyMapControl::FinalConstruct() {
  Yellow(pLogger_.get(), "KyMapControl::FinalConstruct");
  return S_OK;
}

void KyMapControl::FinalRelease() {
  White(pLogger_.get(), "KyMapControl::FinalRelease");
  bFinalReleased_ = true;
  tie_.Cut();
  Close(OLECLOSE_NOSAVE);
}

// ------------------------------------------------------------ window

HWND KyMapControl::CreateControlWindow(HWND hwndParent, const RECT& rc) {
  // The class lives while a window of it does: the module may be unloaded
  // once its objects are gone, and a class must not outlive its procedure.
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &KyMapControl::WindowProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);  // fails harmlessly while another control's window has it
  HWND hWnd = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc.left,
                              rc.top, rc.right - rc.left, rc.bottom - rc.top, hwndParent, nullptr, nullptr, this);
  if (!hWnd) UnregisterClassA(kWindowClass, nullptr);
  return hWnd;
}

void KyMapControl::DestroyControlWindow() {
  if (HWND h = hWnd_) DestroyWindow(h);
  UnregisterClassA(kWindowClass, nullptr);  // refused while other controls have windows
}

LRESULT KyMapControl::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // Name blocks still queued when the window goes are freed, not lost.
    KySetDiscardProc(hWnd, &KyDiscardControlMessage);
  }
  auto* self = reinterpret_cast<KyMapControl*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hWnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
  // No hold once the last reference is gone (the window is being destroyed
  // by FinalRelease): the controlling unknown may be an outer object that is
  // itself being destroyed.
  if (self->bFinalReleased_) return self->Dispatch_(hWnd, msg, wParam, lParam);
  KyHoldControl hold(self->GetControllingUnknown());
  return self->Dispatch_(hWnd, msg, wParam, lParam);
}

LRESULT KyMapControl::Dispatch_(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ProcessWindowMessage(hWnd, msg, wParam, lParam, result)) return result;
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool KyMapControl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
  lResult = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      OnDraw_();
      EndPaint(hWnd, &ps);
      return true;
    }
    case WM_MOUSEACTIVATE:
      // A click in run mode activates the control for the keyboard.
      if (IsUserMode_() && GetFocus() != hWnd) SetFocus(hWnd);
      return false;
    case WM_CREATE:
      lResult = OnCreate_(hWnd);
      return true;
    case WM_DESTROY:
      lResult = OnDestroy_();
      return true;
    case WM_TIMER:
      lResult = OnTimer_(wParam);
      return true;
    case WM_SIZE:
      lResult = OnSize_();
      return true;
    case WM_ERASEBKGND:
      return IsUserMode_();  // run mode: the renderer paints every pixel
    case WM_LBUTTONDOWN:
      lResult = OnLButtonDown_(wParam, lParam);
      return true;
    case WM_MOUSEMOVE:
      lResult = OnMouseMove_(wParam, lParam);
      return true;
    case WM_LBUTTONUP:
      lResult = OnLButtonUp_(wParam, lParam);
      return true;
    case WM_KEYDOWN:
      lResult = OnKeyDown_(wParam);
      return true;
    case WM_KEYUP:
      lResult = OnKeyUp_(wParam);
      return true;
    case WM_CHAR:
      lResult = OnChar_(wParam);
      return true;
    case WM_KY_LAYER_CONNECTION_ERROR:
    case WM_KY_LAYER_CONNECTION_COMPLETED:
    case WM_KY_EXTENSION_COMPLETED:
      lResult = OnNameMessage_(msg, lParam);
      return true;
    case WM_KY_MAP_DRAW_COMPLETED:
      Fire_OnMapDrawCompleted();
      return true;
    case WM_KY_EDIT_SELECTION_CHANGED:
      Fire_OnEditSelectionChanged();
      return true;
    case WM_KY_EDIT_SELECTION_CHANGING:
      Fire_OnEditSelectionChanging();
      return true;
    case WM_KY_EDIT_BEFORE_DELETE_ROWS:
      Fire_OnEditBeforeDeleteRows();
      return true;
    case WM_KY_EDIT_ADDED_ROW:
      lResult = OnEditAddedRow_(lParam);
      return true;
    case WM_KY_EDIT_DELETED_ROWS:
      Fire_OnEditDeletedRows();
      return true;
    case WM_KY_EDIT_MODIFIED_ROWS:
      Fire_OnEditModifiedRows();
      return true;
    case WM_KY_BEFORE_MAP_DRAWING:
      Fire_OnBeforeMapDrawing();
      return true;
    case WM_KY_EXTENSION_CALL:
      lResult = KyRunThreadBoundCall(lParam);
      return true;
    default:
      return false;
  }
}

LRESULT KyMapControl::OnCreate_(HWND hWnd) {
  Yellow(pLogger_.get(), "KyMapControl::OnCreate_");
  hWnd_ = hWnd;
  hDC_ = GetDC(hWnd);
  if (bRendererReady_) RenewRenderer_();

  pAccessControl_->Setup(hWnd, pLayerControl_.get(), pRendererControl_.get(), pBufferPool_.get());

  pRendererControl_->Init(hWnd, pLayerControl_.get(), pResourceControl_.get(), pEditControl_.get(),
                          pLegendControl_.get(), hDC_);
  // Before the rendering thread presents: the controller draws with this renderer's view.
  pEditControl_->Init(hWnd, pRendererControl_.get());
  // Shape symbols draw with the drawers of this renderer from its first draw on.
  pResourceControl_->SetRendererControl(pRendererControl_.get());
  bRendererReady_ = true;
  pRendererControl_->StartThread();
  // After the renderer has its view: a request queued before activation
  // runs at once and fits the renderer's view to its layer.
  pAccessControl_->StartThread();
  pView_ = pRendererControl_->GetView();
  // What the host set before activation (or the previous renderer had).
  pRendererControl_->SetScaleBarVisible(bScaleBarRestore_);

  pLayerControl_->SetLabelControl(pRendererControl_->GetLabelControl());
  pLayerControl_->SetRendererControl(pRendererControl_.get());

  pPreviewBitmap_ = std::make_unique<KyMemoryBitmap>(32);
  pPreviewSurface_ = std::make_unique<KyDrawingSurface>(false);

  if (!IsUserMode_()) pRendererControl_->SuspendIdlePresent();

  // The extension host holds the control's interface without a reference.
  pExtensionControl_->SetHost(static_cast<IKyMapControl*>(this), hWnd);
  return 0;
}

void KyMapControl::RenewRenderer_() {
  // The container made the window anew. The renderer's images and view
  // belong to the old window, so it is made anew for the new one, keeping
  // its settings and the map box, which the first resize puts back. Both
  // workers stop first: they use the renderer.
  pAccessControl_->StopThread();
  pRendererControl_->WaitForIdle(true);
  pRendererControl_->StopThread();
  RendererControl& old = *pRendererControl_;
  auto renewed = std::make_unique<RendererControl>();
  renewed->SetBackgroundColor(old.GetBackgroundColor());
  renewed->SetOutlineColor(old.GetOutlineColor());
  renewed->SetAutoRefresh(old.IsAutoRefresh());
  renewed->TakeLabelControl(old);  // the labels belong to the map, not the window
  const bool scaleBar = old.IsScaleBarVisible();
  old.GetMapExtent(&boxRestore_);
  bRestoreBox_ = true;
  pLayerControl_->SetRendererControl(nullptr);
  pResourceControl_->SetRendererControl(nullptr);
  pRendererControl_ = std::move(renewed);
  bRendererReady_ = false;
  bScaleBarRestore_ = scaleBar;
}

LRESULT KyMapControl::OnDestroy_() {
  Yellow(pLogger_.get(), "KyMapControl::OnDestroy_");
  // The renderer keeps presenting until the destructor stops it: it must
  // not reach a device context that is about to be released.
  if (bRendererReady_) pRendererControl_->ReleaseDeviceContext();
  pPreviewSurface_.reset();
  pPreviewBitmap_.reset();
  if (hDC_) ReleaseDC(hWnd_, hDC_);
  hDC_ = nullptr;
  hWnd_ = nullptr;
  bMouseDown_ = false;
  bResizePending_ = false;
  bRedrawDeferred_ = false;
  bSized_ = false;
  ForgetControlWindow();
  return 0;
}

LRESULT KyMapControl::OnSize_() {
  Yellow(pLogger_.get(), "KyMapControl::OnSize_ start");
  HWND hWnd = hWnd_;
  if (bResizePending_) KillTimer(hWnd, IDT_RESIZE_DEBOUNCE);
  Yellow(pLogger_.get(), "KyMapControl::OnSize_ <1>");
  if (!bSized_) {
    // The size the window was made with: the images take it at once, so
    // that the first draw and a layer's first view are made for it.
    bSized_ = true;
    ResizeToWindow_(true);
  } else {
    bResizePending_ = true;
    SetTimer(hWnd, IDT_RESIZE_DEBOUNCE, kResizeDebounceMs, nullptr);
  }
  Yellow(pLogger_.get(), "KyMapControl::OnSize_ <2>");
  return 0;
}

LRESULT KyMapControl::OnTimer_(WPARAM id) {
  Yellow(pLogger_.get(), "KyMapControl::OnTimer_");
  if (id == IDT_PROGRESSIVE_FLUSH) {
    if (!bMouseDown_) {
      pLogger_->WriteLine("flush", false, true, false);
      pRendererControl_->Present();
    }
  } else if (id == IDT_RESIZE_DEBOUNCE) {
    ResizeToWindow_(false);
  }
  return 0;
}

void KyMapControl::ResizeToWindow_(bool first) {
  HWND hWnd = hWnd_;
  KillTimer(hWnd, IDT_RESIZE_DEBOUNCE);
  bResizePending_ = false;
  const bool deferred = std::exchange(bRedrawDeferred_, false);
  if (!first && !pRendererControl_->IsAutoRefresh()) {
    // The resize is dropped, but a redraw the host asked for meanwhile is
    // not: it runs at the old size, so its OnMapDrawCompleted still comes.
    if (deferred) pRendererControl_->Redraw();
    return;
  }
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (pPreviewBitmap_ && pPreviewBitmap_->Resize(hDC_, w, h)) pPreviewSurface_->AttachDc(pPreviewBitmap_->GetMemDC());
  const double scale = pRendererControl_->GetMapScale();
  const bool refitted = pRendererControl_->Resize(w, h);
  if (bRestoreBox_) {
    // The first resize of a window made anew: the map box of the old one.
    bRestoreBox_ = false;
    pRendererControl_->ZoomToBox(&boxRestore_);
  } else if (!refitted) {
    pRendererControl_->SetMapScale(scale);
  }
  // Sizes and pictures stay until the next update; only the places follow the window.
  pLegendControl_->PlaceLegends(w, h);
  pRendererControl_->Redraw();
  // The design-time picture is painted from the preview image, which only
  // now has the window's size.
  if (!IsUserMode_()) InvalidateRect(hWnd, nullptr, TRUE);
}

void KyMapControl::RedrawUnlessResizing_() {
  if (bResizePending_)
    bRedrawDeferred_ = true;  // the resize tick redraws
  else
    pRendererControl_->Redraw();
}

void KyMapControl::OnDraw_() {
  if (IsUserMode_()) return;  // the picture reaches the window through Present
  if (!hDC_ || !pPreviewSurface_ || !pPreviewSurface_->GetGraphics() || !pPreviewBitmap_->GetBits()) return;
  int w = 0, h = 0;
  pRendererControl_->GetImageSize(&w, &h);
  pRendererControl_->DrawPlaceholder(w, h, pPreviewSurface_.get(), true);
  BitBlt(hDC_, 0, 0, w, h, pPreviewBitmap_->GetMemDC(), 0, 0, SRCCOPY);
}

// ------------------------------------------------------------ events

LRESULT KyMapControl::OnNameMessage_(UINT msg, LPARAM block) {
  BSTR name = KyNameBlock::GetName(block);
  if (!name) return 0;  // the producer could not make the block
  if (msg == WM_KY_LAYER_CONNECTION_ERROR)
    Fire_OnLayerConnectionError(name);
  else if (msg == WM_KY_LAYER_CONNECTION_COMPLETED)
    Fire_OnLayerConnectionCompleted(name);
  else
    Fire_OnExtensionCompleted(name);
  KyNameBlock::Free(block);
  return 0;
}

LRESULT KyMapControl::OnEditAddedRow_(LPARAM fid) {
  if (bRendererReady_) RedrawUnlessResizing_();
  Fire_OnEditAddedRow(static_cast<LONG>(fid));
  return 0;
}

// ------------------------------------------------------------ mouse and keys

KyMapViewModeEnum KyMapControl::GetMode_() const {
  switch (nMouseMode_) {
    case KyPanMode:
    case KyZoomInMode:
    case KyZoomOutMode:
    case KyEditMode:
      return nMouseMode_;
    default:
      return KyNormalMode;
  }
}

bool KyMapControl::HasLayers_() const { return pLayerControl_->GetCount() > 0; }

bool KyMapControl::IsEditMouseEnabled_() const { return pEditControl_ && pEditControl_->IsMouseEnabled(); }

bool KyMapControl::IsUserMode_() const {
  BOOL userMode = TRUE;  // no answer counts as run mode
  GetAmbientUserMode(userMode);
  return userMode != FALSE;
}

void KyMapControl::ScreenToMap_(int x, int y, double& mapX, double& mapY) const {
  mapX = pView_ ? pView_->ScreenToWorldX(x) : 0;
  mapY = pView_ ? pView_->ScreenToWorldY(y) : 0;
}

void KyMapControl::DrawRubberBand_(int x, int y) {
  if (!hDC_) return;
  const int previous = SetROP2(hDC_, R2_NOT);
  MoveToEx(hDC_, nMouseDownX_, nMouseDownY_, nullptr);
  LineTo(hDC_, x, nMouseDownY_);
  LineTo(hDC_, x, y);
  LineTo(hDC_, nMouseDownX_, y);
  LineTo(hDC_, nMouseDownX_, nMouseDownY_);
  SetROP2(hDC_, previous);
}

void KyMapControl::ShowPanPreview_(int dx, int dy, bool withPlaceholder) {
  if (!hDC_ || !pPreviewBitmap_ || !pPreviewBitmap_->GetBits()) return;
  pRendererControl_->DrawPanPreview(pPreviewBitmap_.get(), pPreviewSurface_.get(), dx, dy, withPlaceholder);
  pPreviewBitmap_->BlitTo(hDC_, 0, 0);
}

LRESULT KyMapControl::OnLButtonDown_(WPARAM flags, LPARAM point) {
  const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  nMouseDownX_ = x;
  nMouseDownY_ = y;
  Fire_OnLButtonDown(x, y, KeyState(flags, MK_CONTROL), KeyState(flags, MK_SHIFT));
  if (!hWnd_) return 0;  // a sink closed the control
  bMouseDown_ = true;
  SetCapture(hWnd_);
  const KyMapViewModeEnum mode = GetMode_();
  if (mode == KyEditMode && pEditMouseTool_) {
    double mx, my;
    ScreenToMap_(x, y, mx, my);
    pEditMouseTool_->MouseDown(mx, my, flags & MK_CONTROL, flags & MK_SHIFT, 1, 0);
  }
  if (mode == KyPanMode && HasLayers_()) {
    pRendererControl_->SuspendIdlePresent();
    bDragSuspendsPresent_ = true;
    ShowPanPreview_(0, 0, false);
  }
  if (mode == KyZoomInMode || mode == KyZoomOutMode || (mode == KyEditMode && IsEditMouseEnabled_())) {
    pRendererControl_->SuspendIdlePresent();
    bDragSuspendsPresent_ = true;
    nLastMouseX_ = x;
    nLastMouseY_ = y;
    DrawRubberBand_(x, y);
    bRubberBandShown_ = true;
  }
  return 0;
}

void KyMapControl::EndDrag_() {
  if (bRubberBandShown_) DrawRubberBand_(nLastMouseX_, nLastMouseY_);
  bRubberBandShown_ = false;
  // Presenting comes back whatever changed during the drag (the mode, the
  // layers); design mode keeps it suspended.
  if (bDragSuspendsPresent_ && IsUserMode_()) pRendererControl_->ResumeIdlePresent();
  bDragSuspendsPresent_ = false;
}

LRESULT KyMapControl::OnMouseMove_(WPARAM flags, LPARAM point) {
  const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  Fire_OnMouseMove(x, y, KeyState(flags, MK_CONTROL), KeyState(flags, MK_SHIFT));
  if (!hWnd_) return 0;
  const KyMapViewModeEnum mode = GetMode_();
  if (mode == KyEditMode && pEditMouseTool_) {
    double mx, my;
    ScreenToMap_(x, y, mx, my);
    pEditMouseTool_->MouseMove(mx, my, flags & MK_CONTROL, flags & MK_SHIFT);
  }
  if (!bMouseDown_) return 0;
  if (mode == KyPanMode && HasLayers_()) {
    ShowPanPreview_(x - nMouseDownX_, y - nMouseDownY_, true);  // the map follows the mouse over the checkerboard
  } else if (bRubberBandShown_) {
    DrawRubberBand_(nLastMouseX_, nLastMouseY_);
    DrawRubberBand_(x, y);
    nLastMouseX_ = x;
    nLastMouseY_ = y;
  }
  return 0;
}

LRESULT KyMapControl::OnLButtonUp_(WPARAM flags, LPARAM point) {
  const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  const bool ctrl = flags & MK_CONTROL, shift = flags & MK_SHIFT;
  ReleaseCapture();
  const KyMapViewModeEnum mode = GetMode_();
  const bool samePoint = x == nMouseDownX_ && y == nMouseDownY_;
  if (!bMouseDown_ && samePoint) {
    // The release that ends a double click (its press came as WM_LBUTTONDBLCLK).
    if (mode == KyEditMode && pEditMouseTool_) {
      double mx, my;
      ScreenToMap_(x, y, mx, my);
      pEditMouseTool_->Click(mx, my, ctrl, shift);
    }
    return 0;
  }
  Fire_OnLButtonUp(x, y, ctrl ? VARIANT_TRUE : VARIANT_FALSE, shift ? VARIANT_TRUE : VARIANT_FALSE);
  if (!hWnd_) {
    bMouseDown_ = false;
    return 0;
  }
  const bool panning = mode == KyPanMode && HasLayers_();
  if (bMouseDown_) {
    EndDrag_();
    bool moved = false;
    if (!samePoint) {
      if (mode == KyZoomInMode) {
        pRendererControl_->ZoomToScreenRect(x, y, nMouseDownX_, nMouseDownY_);
        moved = true;
      } else if (mode == KyZoomOutMode) {
        RECT rc{};
        GetClientRect(hWnd_, &rc);
        const int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
        const int dx = std::abs(nMouseDownX_ - x), dy = std::abs(nMouseDownY_ - y);
        // A window without area has no box to compare with: nothing to zoom.
        if (cw > 0 && ch > 0) {
          const double factor = dx > dy ? static_cast<double>(dx) / cw : static_cast<double>(dy) / ch;
          pRendererControl_->Zoom(factor);
          moved = true;
        }
      } else if (panning) {
        pRendererControl_->PanByScreenOffset(x, y, nMouseDownX_, nMouseDownY_);
        moved = true;
      }
    }
    if (moved) {
      RedrawUnlessResizing_();
      KyFloatBox box;
      pRendererControl_->GetMapExtent(&box);
      pViewHistory_->Push(box);
    }
    if (mode == KyEditMode && pEditMouseTool_) {
      double mx, my;
      ScreenToMap_(x, y, mx, my);
      pEditMouseTool_->MouseUp(mx, my, ctrl, shift, 1, 0);
    }
  }
  bMouseDown_ = false;
  return 0;
}

LRESULT KyMapControl::OnKeyDown_(WPARAM key) {
  if (GetMode_() == KyEditMode && pEditKeyHandler_) pEditKeyHandler_->KeyDown(static_cast<unsigned>(key));
  return 0;
}

LRESULT KyMapControl::OnKeyUp_(WPARAM key) {
  if (GetMode_() == KyEditMode && pEditKeyHandler_) pEditKeyHandler_->KeyUp(static_cast<unsigned>(key));
  return 0;
}

LRESULT KyMapControl::OnChar_(WPARAM key) {
  if (GetMode_() == KyEditMode && pEditKeyHandler_) pEditKeyHandler_->KeyChar(static_cast<unsigned>(key));
  return 0;
}

// ------------------------------------------------------------ automation interface
//
// The members the control's own behaviour needs are here; the others are in
// KyMapControlAutomation.cpp.

HRESULT KyMapControl::Update() {
  return KyGuard([&] {
    if (bRendererReady_) RedrawUnlessResizing_();
    return S_OK;
  });
}

HRESULT KyMapControl::get_MouseMode(KyMapViewModeEnum* pVal) { return KyOut(pVal, nMouseMode_); }

HRESULT KyMapControl::put_MouseMode(KyMapViewModeEnum newVal) {
  nMouseMode_ = newVal;
  return S_OK;
}

HRESULT KyMapControl::WaitForAllConnections() {
  pAccessControl_->WaitForAllConnections();
  return S_OK;
}

HRESULT KyMapControl::WaitForAllDrawing() {
  if (bRendererReady_) pRendererControl_->WaitForIdle(false);
  return S_OK;
}

HRESULT KyMapControl::Test() { return S_OK; }
