// The renderer: turns the layer list into pixels. It owns the view, the map
// image (layers, 3D pass, labels) and the screen image (the map with frame,
// scale bar, legends and edit sketch, copied to the window), the drawers,
// and one rendering thread that runs one request at a time: a queued redraw,
// or, with nothing queued, a present about every 100 ms.
//
// Threads and locks:
// - The window thread calls everything but the requests' Execute, which runs
//   on the rendering thread; the connection worker calls ZoomToBoxWithMargin.
// - csDraw_ is held by a redraw for its whole run. Every change of the view
//   or the images (the view guard) raises the abort flag, takes csDraw_
//   (waiting for a running redraw to stop at its next check), lowers the
//   flag, then takes csPresent_ too, so that no Present (idle or timer) reads
//   the view or the images meanwhile.
// - csPresent_ serialises Present; csQueue_ guards the queue and the changes
//   of the two events only. Order: csDraw_, csPresent_, the edit controller's
//   lock; csQueue_ is never held while taking another.
// - The abort flag is a plain bool because every data access and drawer reads
//   it through a const bool*; it is written and read atomically.
// - An idle present does not run while the abort flag is raised, so after
//   WaitForIdle (true) nothing draws until the next request.
#pragma once

#include <atomic>
#include <functional>
#include <list>

#include "core/types/KyFloatBox.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyCriticalSection.h"
#include "engine/access/KyConnectionRenderer.h"
#include "engine/layers/KyRendererGate.h"
#include "platform/kernel/WinTypes.h"

class KyClipper;
class KyDrawingSurface;
class KyEditOverlay;
class KyExtrusionDrawQueue;
class KyExtrusionPass;
class KyExtrusionStage;
class KyLabelPass;
class KyLayerDrawerSet;
class LabelControl;
class KyLegendPass;
class KyMemoryBitmap;
class KyRequest;
class KyViewTransform;
class LayerControl;
class ResourceControl;
class ScaleBarControl;
namespace Gdiplus {
class KyBandWorkers;
}

class RendererControl : public KyRendererGate, public KyConnectionRenderer {
 public:
  RendererControl();
  // Deletes what Init made and any request still queued (not run). The owner
  // has stopped the thread first.
  ~RendererControl();
  RendererControl(const RendererControl&) = delete;
  RendererControl& operator=(const RendererControl&) = delete;

  // Stores the collaborators (none owned; edit and legends may be null until
  // those managers exist) and makes the clipper, the view (screen and extent
  // 0, 0, 10, 10), the two 24-bit images without pixels, their surfaces, the
  // drawer set and the scale bar (pixels per inch from hdc); the label
  // manager, made with the renderer, gets the layer list.
  void Init(HWND hWnd, LayerControl* layers, ResourceControl* resources, KyEditOverlay* edit, KyLegendPass* legends,
            HDC hdc);

  // The 3D pass a redraw runs: the renderer's own unless another is set here
  // (null puts the own one back). Set before the thread starts or while it is idle.
  void SetExtrusionPass(KyExtrusionStage* pass);
  // The label pass a redraw runs: the renderer's own label manager unless
  // another is set here (null puts the manager back). Set while idle.
  void SetLabelPass(KyLabelPass* pass);
  // Takes over the label manager of a renderer made for an earlier window,
  // labels and all, so they outlive the window; its own, empty one goes.
  // Before Init; both idle.
  void TakeLabelControl(RendererControl& old);

  // Starts the rendering thread (stopping a running one first); false when
  // the thread or an event could not be made (logged). Without a thread the
  // renderer counts as idle: no wait for it ever blocks, and queued requests
  // wait for a later start.
  bool StartThread();
  // Asks the thread to stop and polls it every 100 ms until it has ended.
  void StopThread();

  // Window thread. Aborts the running request, waits until the thread is
  // idle, then queues request (owned by the queue from here on).
  void AddRequest(KyRequest* request);
  // Returns once no request runs; with abort the running one is told to stop
  // first, and the flag stays raised until the next AddRequest.
  void WaitForIdle(bool abort) override;
  // Lowers the flag WaitForIdle (true) left raised, for a caller that only
  // wanted the draw stopped: idle presents run again.
  void EndStop() { SetAbort(false); }
  const bool* GetAbortFlag() const { return &bAbort_; }
  bool IsAbortRaised() const { return KyIsAborted(&bAbort_); }
  bool IsDrawing() const { return bDrawing_.load(); }

  // Editing's guard for layer data (window thread): runs change while no
  // redraw runs; a running one is told to stop and is waited for. Presents go
  // on meanwhile: they read no layer data. True when a redraw was cut short,
  // which the caller then asks for again.
  bool RunWithoutDraw(const std::function<void()>& change);
  // Runs change only when no redraw runs now, without waiting or aborting;
  // false when it did not run.
  bool TryWithoutDraw(const std::function<void()>& change);

  // Sends WM_KY_BEFORE_MAP_DRAWING, clears the map image and, when a layer
  // exists, queues a redraw.
  void Redraw();
  // The map image into the screen image, frame, scale bar and legends when a
  // layer exists, the edit sketch unless a redraw runs, then all of it to the
  // window. Nothing before the first Resize or once the DC is released.
  void Present();
  // The whole map image to the background colour (under the view guard).
  void ClearMapSurface();
  // Frame in the outline colour, scale bar, legends.
  void DrawOverlay(KyDrawingSurface* surface);
  // The map image moved by (dx, dy) into target (over the checkerboard on
  // request), with the overlay: the pan drag's picture. Under the present
  // lock, since the connection worker may set the first layer's view.
  void DrawPanPreview(KyMemoryBitmap* target, KyDrawingSurface* surface, int dx, int dy, bool withPlaceholder);
  // The checkerboard of the maker's name, with the version text on request.
  void DrawPlaceholder(int width, int height, KyDrawingSurface* surface, bool withVersion);
  // New screen size for the view and both images (under the view guard),
  // then the placeholder into the screen image. The caller redraws.
  // The first call sizes the placeholder view: a fit to the layers asked
  // for before it is made again at the real size (true when one was).
  bool Resize(int width, int height);
  // The rectangle of the map image (width -1: all of it) to path: ".bmp"
  // BMP, ".png" PNG, ".jpg" JPEG (75), any other name gets ".jpg" appended
  // and JPEG. Waits for a running redraw to finish, so the picture is whole.
  bool SaveImage(const char* path, int x, int y, int width, int height);
  // The window's DC is about to go: nothing reaches the window afterwards.
  void ReleaseDeviceContext();

  void SuspendIdlePresent() { bIdlePresentSuspended_ = true; }
  bool IsIdlePresentSuspended() const { return bIdlePresentSuspended_.load(); }
  void ResumeIdlePresent() { bIdlePresentSuspended_ = false; }

  // View. Changes go through the view guard; none redraws.
  KyViewTransform* GetView() const { return pView_; }
  void GetImageSize(int* width, int* height) const;
  void GetMapCenter(double out[2]) const;
  // The map box of the whole window.
  void GetMapExtent(KyFloatBox* out) const;
  double GetMapScale() const;
  double GetMetersPerPixel() const;
  void SetMapCenter(double x, double y);
  void SetMapExtent(double x1, double y1, double x2, double y2);
  void ZoomToBox(const KyFloatBox* box);
  void ZoomToScreenRect(int x1, int y1, int x2, int y2);
  // Drags the map from (x2, y2) to (x1, y1).
  void PanByScreenOffset(int x1, int y1, int x2, int y2);
  void Zoom(double factor);
  // A scale that is not a positive finite number changes nothing.
  void SetMapScale(double scale);
  // The full extent of the layers enlarged by 1/0.9; nothing when there is
  // no extent (no layers, or graphic layers only).
  void ZoomFullExtent();
  void ZoomToBoxWithMargin(const KyFloatBox* box) override;

  COLORREF GetBackgroundColor() const { return clrBackground_.load(); }
  void SetBackgroundColor(COLORREF colour) { clrBackground_ = colour; }
  COLORREF GetOutlineColor() const { return clrOutline_.load(); }
  void SetOutlineColor(COLORREF colour) { clrOutline_ = colour; }
  bool IsScaleBarVisible() const;
  void SetScaleBarVisible(bool visible);
  bool IsAutoRefresh() const { return bAutoRefresh_.load(); }
  void SetAutoRefresh(bool on) { bAutoRefresh_ = on; }
  KyLayerDrawerSet* GetLayerDrawerSet() const { return pLayerDrawerSet_; }
  KyLegendPass* GetLegendControl() const { return pLegendControl_; }
  // Null only once another renderer took it over.
  LabelControl* GetLabelControl() const { return pLabelControl_; }
  ScaleBarControl* GetScaleBar() const { return pScaleBar_; }
  KyMemoryBitmap* GetMapBitmap() const { return pMapBitmap_; }
  KyMemoryBitmap* GetScreenBitmap() const { return pScreenBitmap_; }
  KyDrawingSurface* GetMapSurface() override { return pMapSurface_; }
  HWND GetWindow() const { return hWnd_; }

 private:
  friend class KyRedrawRequest;
  friend class KyPresentRequest;

  static DWORD ThreadProc(LPVOID parameter);
  void RunRequests();
  // Whether layers exist to draw or present.
  bool HasLayers() const;
  void SetAbort(bool on) { KySetAbortFlag(bAbort_, on); }
  void ClearMapSurfaceUnguarded();
  // The view guard: abort, csDraw_, lower the flag, csPresent_.
  template <typename Change>
  void ChangeView(Change change);
  // Sets the view to box enlarged by 1/0.9 about its centre; nothing for a
  // box that holds no point.
  void ZoomToBoxWithMarginUnguarded(const KyFloatBox& box);
  void DrawMap(const bool* abort);

  KyClipper* pPointBuffer_ = nullptr;                // owned; shared by every drawer and painter
  std::list<KyRequest*> lstRequests_;                // pending; at most one (see AddRequest)
  HWND hWnd_ = nullptr;                              // the control's window
  HDC hDC_ = nullptr;                                // the window's DC, lent; null once released
  LayerControl* pLayerControl_ = nullptr;            // not owned
  ResourceControl* pResourceControl_ = nullptr;      // not owned
  LabelControl* pLabelControl_ = nullptr;            // owned: the label definitions
  KyLabelPass* pLabelPass_ = nullptr;                // what a redraw runs: pLabelControl_ unless set
  KyExtrusionDrawQueue* pExtrusionQueue_ = nullptr;  // owned; the 3D blocks of the current redraw
  KyExtrusionPass* pOwnExtrusionPass_ = nullptr;     // owned; made by Init
  KyExtrusionStage* pExtrusionPass_ = nullptr;       // what a redraw runs: pOwnExtrusionPass_ unless set
  ScaleBarControl* pScaleBar_ = nullptr;             // owned
  KyEditOverlay* pEditControl_ = nullptr;            // not owned; may be null
  KyLegendPass* pLegendControl_ = nullptr;           // not owned; may be null
  HANDLE hThread_ = nullptr;                         // the rendering thread
  std::atomic<bool> bRunning_{false};                // the thread loops while set
  HANDLE hRequestEvent_ = nullptr;                   // manual reset; set while a request is pending
  bool bAbort_ = false;                              // atomic access only; its address is every request's pAbort
  HANDLE hIdleEvent_ = nullptr;                      // manual reset; set when the thread rests with nothing queued
  std::atomic<bool> bIdlePresentSuspended_{false};   // idle turns run KyIdleRequest
  KyLayerDrawerSet* pLayerDrawerSet_ = nullptr;      // owned
  KyViewTransform* pView_ = nullptr;                 // owned
  bool bSized_ = false;                              // Resize has given the view a real size
  bool bFitPending_ = false;                         // boxFitPending_ was fitted to the placeholder size
  KyFloatBox boxFitPending_{};
  KyMemoryBitmap* pMapBitmap_ = nullptr;             // owned, 24 bits: layers, 3D pass, labels
  KyMemoryBitmap* pScreenBitmap_ = nullptr;          // owned, 24 bits: what reaches the window
  KyDrawingSurface* pMapSurface_ = nullptr;          // owned, on the map image's DC
  Gdiplus::KyBandWorkers* pBandWorkers_ = nullptr;   // owned; the map surface's, null on one core
  KyDrawingSurface* pScreenSurface_ = nullptr;       // owned, on the screen image's DC
  std::atomic<COLORREF> clrBackground_{0xFFFFFF};
  std::atomic<COLORREF> clrOutline_{0};
  std::atomic<bool> bAutoRefresh_{true};  // AutoRefreshMode
  std::atomic<bool> bDrawing_{false};     // set for the whole run of a redraw
  KyCriticalSection csQueue_;
  KyCriticalSection csDraw_;
  mutable KyCriticalSection csPresent_;  // also taken by the view getters
};
