// The map control (coclass Ky): owns every manager of the engine, makes its
// window when the container activates it, turns the window's mouse, key,
// size and timer messages into actions on the engine by the mouse mode, and
// turns the engine's private messages into events of _IKyMapControlEvents.
//
// Threads: every member and every handler runs on the container's thread,
// which owns the window. The connection worker and the rendering thread
// reach the control only by posting to its window (and the renderer by its
// timer); events are fired only here, on the window thread.
#pragma once

#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "core/types/KyFloatBox.h"
#include "engine/layers/KyLayerWatchers.h"
#include "platform/com/KyOleControlImpl.h"
#include "platform/com/KyPersistExtentImpl.h"

class AccessControl;
class EditControl;
class ExtensionControl;
class KyProjection;
class KyBufferPool;
class KyConsoleLogger;
class KyDrawingSurface;
class KyKeyHandler;
class KyMemoryBitmap;
class KyMouseTool;
class KyViewTransform;
class LayerControl;
class LegendControl;
class RendererControl;
class ResourceControl;
class ViewHistoryControl;

// The resize timer of the control's window: restarted by every WM_SIZE, its
// first tick resizes the images to the window.
constexpr UINT_PTR IDT_RESIZE_DEBOUNCE = 101;
constexpr UINT kResizeDebounceMs = 500;

// The process-wide count of live controls, changed under a lock of its own:
// the internet session opens when it becomes 1 and closes when it returns to 0.
extern LONG g_LiveControlCount;

class KyMapControl : public CComObjectRoot,
                     public KyDispatchImpl<IKyMapControl>,
                     public KyOleControlImpl<KyMapControl, &CLSID_Ky, 131473>,
                     public KyPersistExtentImpl<KyMapControl, &CLSID_Ky>,
                     public KyConnectionPointContainerImpl,
                     public KyProvideClassInfoImpl<kKyMapLibTypeLib, CLSID_Ky>,
                     public IKyMapControlEventsProxy<KyMapControl> {
 public:
  using Interfaces = KyInterfaceList<IKyMapControl, IDispatch, IOleObject, IOleWindow, IConnectionPointContainer,
                                     IPersistPropertyBag, IPersist, IProvideClassInfo>;

  // Makes the managers (see the .cpp for the order); throws std::bad_alloc
  // when memory runs out, having made nothing that outlives the throw.
  KyMapControl();
  // Stops both workers before anything is freed, then frees in a fixed order.
  ~KyMapControl();
  KyMapControl(const KyMapControl&) = delete;
  KyMapControl& operator=(const KyMapControl&) = delete;

  HRESULT FinalConstruct();
  // Deactivates a control its host released while active.
  void FinalRelease();

  // The window (KyOleControlImpl): a child of hwndParent at rc; null on failure.
  HWND CreateControlWindow(HWND hwndParent, const RECT& rc);
  void DestroyControlWindow();

  // IKyMapControl. Update also serves IOleObject::Update.
  HRESULT get_Layers(ILayers** pVal) override;
  // Redraws, or once the pending resize has been done.
  HRESULT Update() override;
  HRESULT get_MouseMode(KyMapViewModeEnum* pVal) override;
  // Stored unchecked; a value outside 0 to 4 acts like KyNormalMode.
  HRESULT put_MouseMode(KyMapViewModeEnum newVal) override;
  HRESULT get_Constants(IConstants** pVal) override;
  HRESULT ZoomFullExtent() override;
  // Blocks until every queued layer request has run.
  HRESULT WaitForAllConnections() override;
  HRESULT get_Resources(IResources** pVal) override;
  HRESULT get_MapScale(DOUBLE* pVal) override;
  HRESULT put_MapScale(DOUBLE newVal) override;
  HRESULT get_MapCenter(ICoordinate** pVal) override;
  HRESULT put_MapCenter(ICoordinate* newVal) override;
  HRESULT get_MapExtent(IExtent** pVal) override;
  HRESULT put_MapExtent(IExtent* newVal) override;
  HRESULT get_MapFullExtent(IExtent** pVal) override;
  HRESULT get_Labels(ILabels** pVal) override;
  HRESULT get_MapBackgoundColor(OLE_COLOR* pVal) override;
  HRESULT put_MapBackgoundColor(OLE_COLOR newVal) override;
  HRESULT get_MapOutlineColor(OLE_COLOR* pVal) override;
  HRESULT put_MapOutlineColor(OLE_COLOR newVal) override;
  HRESULT StopMapDrawing() override;
  HRESULT ZoomInFix() override;
  HRESULT ZoomOutFix() override;
  HRESULT UndoView() override;
  HRESULT RedoView() override;
  HRESULT get_ScaleBarVisible(VARIANT_BOOL* pVal) override;
  HRESULT put_ScaleBarVisible(VARIANT_BOOL newVal) override;
  HRESULT MoveMapByScreenOffset(LONG OffsetX, LONG OffsetY) override;
  HRESULT SaveMapToFile(BSTR FileName, VARIANT_BOOL* pVal) override;
  HRESULT SavePartMapToFile(BSTR FileName, LONG X, LONG Y, LONG Width, LONG Height, VARIANT_BOOL bWatermark,
                            VARIANT_BOOL* pVal) override;
  HRESULT get_AutoRefreshMode(VARIANT_BOOL* pVal) override;
  HRESULT put_AutoRefreshMode(VARIANT_BOOL newVal) override;
  HRESULT SetMapImageSize(LONG Width, LONG Height, VARIANT_BOOL* pVal) override;
  HRESULT GetMapXLengthFromPixel(LONG PixelCount, DOUBLE* pVal) override;
  HRESULT GetMapYLengthFromPixel(LONG PixelCount, DOUBLE* pVal) override;
  // Blocks until the renderer is idle, letting a running redraw finish.
  HRESULT WaitForAllDrawing() override;
  HRESULT get_Edit(IEdit** pVal) override;
  HRESULT GetFIDFromMousePoint(BSTR LayerName, LONG X, LONG Y, VARIANT_BOOL OnlyOne, IValueList** pVal) override;
  // Does nothing.
  HRESULT Test() override;
  HRESULT get_Legends(ILegends** pVal) override;
  HRESULT get_Extensions(IExtensions** pVal) override;
  HRESULT MapCoordToScreen(DOUBLE X, DOUBLE Y, ICoordinate** pVal) override;
  HRESULT ScreenCoordToMap(LONG X, LONG Y, ICoordinate** pVal) override;
  HRESULT get_MetersPerPixel(DOUBLE* pVal) override;

  // The managers, for the automation classes (plain pointers, owned here).
  AccessControl* GetAccessControl() const { return pAccessControl_.get(); }
  LayerControl* GetLayerControl() const { return pLayerControl_.get(); }
  RendererControl* GetRendererControl() const { return pRendererControl_.get(); }
  ViewHistoryControl* GetViewHistory() const { return pViewHistory_.get(); }
  EditControl* GetEditControl() const { return pEditControl_.get(); }
  ExtensionControl* GetExtensionControl() const { return pExtensionControl_.get(); }
  LegendControl* GetLegendControl() const { return pLegendControl_.get(); }
  KyProjection* GetCoordConverter() const { return pCoordConverter_.get(); }
  KyBufferPool* GetBufferPool() const { return pBufferPool_.get(); }
  KyConsoleLogger* GetLogger() const { return pLogger_.get(); }
  // The renderer's view while the window exists (not owned); else null.
  KyViewTransform* GetView() const { return pView_; }
  HDC GetWindowDC() const { return hDC_; }
  KyMemoryBitmap* GetPreviewBitmap() const { return pPreviewBitmap_.get(); }
  bool IsResizePending() const { return bResizePending_; }

 private:
  static LRESULT WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch_(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // One message of the window; result through lResult, false for default processing.
  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

  LRESULT OnCreate_(HWND hWnd);
  LRESULT OnDestroy_();
  LRESULT OnTimer_(WPARAM id);
  LRESULT OnSize_();
  LRESULT OnLButtonDown_(WPARAM flags, LPARAM point);
  LRESULT OnMouseMove_(WPARAM flags, LPARAM point);
  LRESULT OnLButtonUp_(WPARAM flags, LPARAM point);
  LRESULT OnKeyDown_(WPARAM key);
  LRESULT OnKeyUp_(WPARAM key);
  LRESULT OnChar_(WPARAM key);
  // The private messages of the engine, each fired as its event.
  LRESULT OnNameMessage_(UINT msg, LPARAM block);
  LRESULT OnEditAddedRow_(LPARAM fid);
  void OnDraw_();

  // The resize timer's tick: images, view and legends to the window's size.
  void ResizeToWindow_(bool first);
  // A second window: a fresh renderer for it (see the .cpp).
  void RenewRenderer_();
  // Redraws, or leaves it to the resize that is pending.
  void RedrawUnlessResizing_();
  // Design mode only when the container says so.
  bool IsUserMode_() const;
  KyMapViewModeEnum GetMode_() const;
  bool HasLayers_() const;
  bool IsEditMouseEnabled_() const;
  // The rubber band from the press point to (x, y), inverting the window's pixels.
  void DrawRubberBand_(int x, int y);
  // Ends what the press started: erases the rubber band, resumes presenting.
  void EndDrag_();
  // The map image at (dx, dy) over the placeholder, with frame, scale bar and
  // legends, through the preview image to the window.
  void ShowPanPreview_(int dx, int dy, bool withPlaceholder);
  // A map point of a client pixel.
  void ScreenToMap_(int x, int y, double& mapX, double& mapY) const;

  HWND hWnd_ = nullptr;  // the window, from WM_CREATE to WM_DESTROY (set before the container learns it)
  HDC hDC_ = nullptr;    // the window's DC, from OnCreate_ to OnDestroy_; lent to the renderer
  std::unique_ptr<KyMemoryBitmap> pPreviewBitmap_;     // 32 bits, window-sized after each resize tick
  std::unique_ptr<KyDrawingSurface> pPreviewSurface_;  // on the preview image's DC after each resize tick
  KyMapViewModeEnum nMouseMode_ = KyNormalMode;
  int nMouseDownX_ = 0, nMouseDownY_ = 0;     // client point of the last left-button press
  int nLastMouseX_ = 0, nLastMouseY_ = 0;     // other corner of the rubber band last drawn
  bool bMouseDown_ = false;                   // from a left-button press to its release
  // What the press started, whatever the mode or the layers at the release:
  // idle presenting is suspended for the drag, a rubber band is on screen.
  bool bDragSuspendsPresent_ = false;
  bool bRubberBandShown_ = false;
  bool bResizePending_ = false;               // from WM_SIZE until the resize timer fires
  bool bSized_ = false;                       // the window's first WM_SIZE has sized the images
  bool bRedrawDeferred_ = false;              // a redraw was asked for while a resize was pending
  bool bRendererReady_ = false;               // the renderer has been initialised against a window
  bool bFinalReleased_ = false;               // the last reference is gone: the object is being destroyed
  KyViewTransform* pView_ = nullptr;          // the renderer's view while the window exists; not owned
  bool bRestoreBox_ = false;                  // a renewed renderer takes boxRestore_ at its first resize
  bool bScaleBarRestore_ = true;              // the scale bar's visibility: set before activation, or kept for a renewed renderer
  KyFloatBox boxRestore_;                     // map box of the previous window
  std::unique_ptr<KyConsoleLogger> pLogger_;  // first made, last freed; published in g_Logger
  // Held by every wrapper handed out; cut when the control goes, so a kept
  // wrapper never follows a pointer into the freed managers.
  KyControlTie tie_ = KyControlTie::MakeAlive();
  // The control's coordinate converter.
  std::unique_ptr<KyProjection> pCoordConverter_;
  std::unique_ptr<AccessControl> pAccessControl_;
  std::unique_ptr<LayerControl> pLayerControl_;
  std::unique_ptr<RendererControl> pRendererControl_;
  std::unique_ptr<ResourceControl> pResourceControl_;
  std::unique_ptr<ViewHistoryControl> pViewHistory_;
  // The legends over the map; they outlive a renewed renderer.
  std::unique_ptr<LegendControl> pLegendControl_;
  // The layer list tells both the edit controller and the legends of a layer that goes.
  KyLayerWatchers layerWatchers_;
  std::unique_ptr<KyBufferPool> pBufferPool_;  // two blocks of 10,485,760 bytes for the remote vector source
  std::unique_ptr<EditControl> pEditControl_;  // the mouse tool and key handler of edit mode
  KyMouseTool* pEditMouseTool_ = nullptr;     // pEditControl_
  KyKeyHandler* pEditKeyHandler_ = nullptr;   // pEditControl_
  // The extension host: names and ProgIDs of the plug-ins.
  std::unique_ptr<ExtensionControl> pExtensionControl_;
};

// The coclass name the object map uses.
using Ky = KyMapControl;
