// The control's automation interface IKyMapControl (the members that are not
// part of the control's own window behaviour, which KyMapControl.cpp holds):
// the manager getters, the view, the colours, the saved image and the hit
// list. Every member runs on the window thread.
//
// Before the control has been activated its renderer has no view and no
// images: the view and image members then change nothing and read zeros, and
// a save gives VARIANT_FALSE.
#include <cmath>
#include <vector>

#include "control/KyMapControl.h"
#include "control/automation/Constants.h"
#include "control/automation/Coordinate.h"
#include "control/automation/Edit.h"
#include "control/automation/Extensions.h"
#include "control/automation/Extent.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/Labels.h"
#include "control/automation/Legends.h"
#include "control/automation/Layers.h"
#include "control/automation/Resources.h"
#include "control/automation/ValueList.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/legends/LegendControl.h"
#include "engine/render/RendererControl.h"
#include "engine/render/ViewHistoryControl.h"
#include "platform/window/WinUser.h"

namespace {

// Seam: a getter whose manager is not built yet (resources, legends,
// editing, extensions) hands out nothing until that manager exists.
template <class I>
HRESULT NoManagerYet(I** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return E_NOTIMPL;
}

HRESULT HandOutCoordinate(double x, double y, ICoordinate** pVal) {
  return KyHandOut<Coordinate>(pVal, [&](Coordinate& c) {
    c.put_X(x);
    c.put_Y(y);
  });
}

HRESULT HandOutExtent(const KyFloatBox& box, IExtent** pVal) {
  return KyHandOut<Extent>(pVal, [&](Extent& e) { e.SetBox(box); });
}

// The window's map box onto the view history, after a navigation.
void PushView(const RendererControl& renderer, ViewHistoryControl& history) {
  KyFloatBox box;
  renderer.GetMapExtent(&box);
  history.Push(box);
}

}  // namespace

// ------------------------------------------------------------ managers

HRESULT KyMapControl::get_Layers(ILayers** pVal) {
  return KyGuard([&] {
    return KyHandOut<Layers>(pVal, [&](Layers& layers) {
      layers.SetLayersOwner(tie_, pAccessControl_.get(), pLayerControl_.get(), pResourceControl_.get(),
                            pRendererControl_.get());
    });
  });
}

HRESULT KyMapControl::get_Constants(IConstants** pVal) {
  return KyGuard([&] { return KyHandOut<Constants>(pVal); });
}

HRESULT KyMapControl::get_Resources(IResources** pVal) {
  return KyGuard([&] {
    return KyHandOut<Resources>(pVal, [&](Resources& r) { r.SetResourcesOwner(tie_, pResourceControl_.get()); });
  });
}
HRESULT KyMapControl::get_Labels(ILabels** pVal) {
  return KyGuard([&] {
    return KyHandOut<Labels>(pVal, [&](Labels& labels) {
      labels.SetLabelsOwner(tie_, pRendererControl_->GetLabelControl(), pRendererControl_.get());
    });
  });
}
HRESULT KyMapControl::get_Edit(IEdit** pVal) {
  return KyGuard([&] {
    return KyHandOut<Edit>(pVal, [&](Edit& edit) {
      edit.SetEditOwner(tie_, pEditControl_.get(), pLayerControl_.get(), pRendererControl_.get());
    });
  });
}
HRESULT KyMapControl::get_Legends(ILegends** pVal) {
  return KyGuard([&] {
    return KyHandOut<Legends>(pVal, [&](Legends& legends) {
      legends.SetLegendsOwner(tie_, pLegendControl_.get(), this);
    });
  });
}
HRESULT KyMapControl::get_Extensions(IExtensions** pVal) {
  return KyGuard([&] {
    return KyHandOut<Extensions>(
        pVal, [&](Extensions& extensions) { extensions.SetExtensionsOwner(tie_, pExtensionControl_.get()); });
  });
}

// ------------------------------------------------------------ view

HRESULT KyMapControl::ZoomFullExtent() {
  return KyGuard([&] {
    if (!bRendererReady_) return S_OK;
    pRendererControl_->ZoomFullExtent();
    PushView(*pRendererControl_, *pViewHistory_);
    return S_OK;
  });
}

HRESULT KyMapControl::ZoomInFix() {
  return KyGuard([&] {
    if (!bRendererReady_) return S_OK;
    pRendererControl_->Zoom(1.2);
    PushView(*pRendererControl_, *pViewHistory_);
    return S_OK;
  });
}

HRESULT KyMapControl::ZoomOutFix() {
  return KyGuard([&] {
    if (!bRendererReady_) return S_OK;
    pRendererControl_->Zoom(0.8);
    PushView(*pRendererControl_, *pViewHistory_);
    return S_OK;
  });
}

HRESULT KyMapControl::UndoView() {
  return KyGuard([&] {
    KyFloatBox box;
    if (bRendererReady_ && pViewHistory_->Back(&box)) pRendererControl_->ZoomToBox(&box);
    return S_OK;
  });
}

HRESULT KyMapControl::RedoView() {
  return KyGuard([&] {
    KyFloatBox box;
    if (bRendererReady_ && pViewHistory_->Forward(&box)) pRendererControl_->ZoomToBox(&box);
    return S_OK;
  });
}

HRESULT KyMapControl::MoveMapByScreenOffset(LONG OffsetX, LONG OffsetY) {
  return KyGuard([&] {
    // As if the map were dragged by the offset: right and down for positive values.
    if (bRendererReady_) pRendererControl_->PanByScreenOffset(0, 0, -OffsetX, -OffsetY);
    return S_OK;
  });
}

HRESULT KyMapControl::get_MapScale(DOUBLE* pVal) {
  return KyOut(pVal, bRendererReady_ ? pRendererControl_->GetMapScale() : 0.0);
}

HRESULT KyMapControl::put_MapScale(DOUBLE newVal) {
  return KyGuard([&] {
    if (bRendererReady_) pRendererControl_->SetMapScale(newVal);
    return S_OK;
  });
}

HRESULT KyMapControl::get_MapCenter(ICoordinate** pVal) {
  return KyGuard([&] {
    double centre[2] = {0.0, 0.0};
    if (bRendererReady_) pRendererControl_->GetMapCenter(centre);
    return HandOutCoordinate(centre[0], centre[1], pVal);
  });
}

HRESULT KyMapControl::put_MapCenter(ICoordinate* newVal) {
  if (!newVal) return E_POINTER;
  return KyGuard([&] {
    double x = 0.0, y = 0.0;
    if (FAILED(newVal->get_X(&x)) || FAILED(newVal->get_Y(&y))) return E_INVALIDARG;
    if (bRendererReady_) pRendererControl_->SetMapCenter(x, y);
    return S_OK;
  });
}

HRESULT KyMapControl::get_MapExtent(IExtent** pVal) {
  return KyGuard([&] {
    KyFloatBox box{0.0f, 0.0f, 0.0f, 0.0f};
    if (bRendererReady_) pRendererControl_->GetMapExtent(&box);
    return HandOutExtent(box, pVal);
  });
}

HRESULT KyMapControl::put_MapExtent(IExtent* newVal) {
  if (!newVal) return E_POINTER;
  return KyGuard([&] {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (FAILED(newVal->get_MinX(&minX)) || FAILED(newVal->get_MinY(&minY)) || FAILED(newVal->get_MaxX(&maxX)) ||
        FAILED(newVal->get_MaxY(&maxY)))
      return E_INVALIDARG;
    RECT rc{};
    if (!bRendererReady_ || !hWnd_ || !GetClientRect(hWnd_, &rc)) return S_OK;
    const double W = rc.right - rc.left, H = rc.bottom - rc.top;
    if (!(W > 0) || !(H > 0)) return S_OK;
    // The box grows on one axis to the window's shape about its centre, so
    // that all of the requested extent is shown.
    const double r = H / W;
    double w = std::fabs(maxX - minX), h = std::fabs(maxY - minY);
    if (h > w * r)
      w = h / r;
    else
      h = w * r;
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    pRendererControl_->SetMapExtent(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
    return S_OK;
  });
}

HRESULT KyMapControl::get_MapFullExtent(IExtent** pVal) {
  return KyGuard([&] {
    KyFloatBox box;
    pLayerControl_->GetFullExtent(&box);
    return HandOutExtent(box, pVal);
  });
}

HRESULT KyMapControl::GetMapXLengthFromPixel(LONG PixelCount, DOUBLE* pVal) {
  if (!bRendererReady_) return KyOut(pVal, 0.0);
  const KyViewTransform* view = pRendererControl_->GetView();
  return KyOut(pVal, view->ScreenToWorldX(PixelCount) - view->ScreenToWorldX(0));
}

HRESULT KyMapControl::GetMapYLengthFromPixel(LONG PixelCount, DOUBLE* pVal) {
  if (!bRendererReady_) return KyOut(pVal, 0.0);
  const KyViewTransform* view = pRendererControl_->GetView();
  return KyOut(pVal, view->ScreenToWorldY(0) - view->ScreenToWorldY(PixelCount));
}

HRESULT KyMapControl::get_MetersPerPixel(DOUBLE* pVal) {
  return KyOut(pVal, bRendererReady_ ? pRendererControl_->GetMetersPerPixel() : 0.0);
}

HRESULT KyMapControl::MapCoordToScreen(DOUBLE X, DOUBLE Y, ICoordinate** pVal) {
  return KyGuard([&] {
    const KyViewTransform* view = bRendererReady_ ? pRendererControl_->GetView() : nullptr;
    // The view rounds half away from zero.
    return HandOutCoordinate(view ? view->WorldToScreenX(X) : 0, view ? view->WorldToScreenY(Y) : 0, pVal);
  });
}

HRESULT KyMapControl::ScreenCoordToMap(LONG X, LONG Y, ICoordinate** pVal) {
  return KyGuard([&] {
    const KyViewTransform* view = bRendererReady_ ? pRendererControl_->GetView() : nullptr;
    return HandOutCoordinate(view ? view->ScreenToWorldX(X) : 0, view ? view->ScreenToWorldY(Y) : 0, pVal);
  });
}

// ------------------------------------------------------------ drawing

HRESULT KyMapControl::StopMapDrawing() {
  return KyGuard([&] {
    if (bRendererReady_) {
      pRendererControl_->WaitForIdle(true);
      pRendererControl_->EndStop();  // the stop is done: presenting goes on
    }
    return S_OK;
  });
}

HRESULT KyMapControl::get_MapBackgoundColor(OLE_COLOR* pVal) {
  return KyOut(pVal, pRendererControl_->GetBackgroundColor());
}

HRESULT KyMapControl::put_MapBackgoundColor(OLE_COLOR newVal) {
  pRendererControl_->SetBackgroundColor(KyColorIn(newVal));
  // Design mode repaints its picture; in run mode the next redraw uses the
  // background, the next present the frame.
  if (hWnd_ && !IsUserMode_()) InvalidateRect(hWnd_, nullptr, TRUE);
  return S_OK;
}

HRESULT KyMapControl::get_MapOutlineColor(OLE_COLOR* pVal) { return KyOut(pVal, pRendererControl_->GetOutlineColor()); }

HRESULT KyMapControl::put_MapOutlineColor(OLE_COLOR newVal) {
  pRendererControl_->SetOutlineColor(KyColorIn(newVal));
  // Design mode repaints its picture; in run mode the next redraw uses the
  // background, the next present the frame.
  if (hWnd_ && !IsUserMode_()) InvalidateRect(hWnd_, nullptr, TRUE);
  return S_OK;
}

HRESULT KyMapControl::get_ScaleBarVisible(VARIANT_BOOL* pVal) {
  return KyOut(pVal, KyBoolOut(bRendererReady_ ? pRendererControl_->IsScaleBarVisible() : bScaleBarRestore_));
}

HRESULT KyMapControl::put_ScaleBarVisible(VARIANT_BOOL newVal) {
  // Kept before activation: the scale bar exists only with the renderer.
  bScaleBarRestore_ = KyBoolIn(newVal);
  if (bRendererReady_) pRendererControl_->SetScaleBarVisible(bScaleBarRestore_);
  return S_OK;
}

HRESULT KyMapControl::get_AutoRefreshMode(VARIANT_BOOL* pVal) {
  return KyOut(pVal, KyBoolOut(pRendererControl_->IsAutoRefresh()));
}

HRESULT KyMapControl::put_AutoRefreshMode(VARIANT_BOOL newVal) {
  return KyGuard([&] {
    const bool on = KyBoolIn(newVal);
    if (on == pRendererControl_->IsAutoRefresh()) return S_OK;
    pRendererControl_->SetAutoRefresh(on);
    // Switched on: the resize timer starts, and its tick fits the images to
    // the window and redraws.
    if (on && hWnd_) SendMessageA(hWnd_, WM_SIZE, 0, 0);
    return S_OK;
  });
}

HRESULT KyMapControl::SetMapImageSize(LONG Width, LONG Height, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  return KyGuard([&] {
    if (pRendererControl_->IsAutoRefresh() || !bRendererReady_ || !hDC_ || Width <= 0 || Height <= 0) return S_OK;
    if (pPreviewBitmap_ && pPreviewBitmap_->Resize(hDC_, Width, Height))
      pPreviewSurface_->AttachDc(pPreviewBitmap_->GetMemDC());
    pRendererControl_->Resize(Width, Height);
    pLegendControl_->PlaceLegends(Width, Height);
    pRendererControl_->Redraw();
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT KyMapControl::SaveMapToFile(BSTR FileName, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  return KyGuard([&] {
    if (bRendererReady_) *pVal = KyBoolOut(pRendererControl_->SaveImage(KyTextIn(FileName).c_str(), 0, 0, -1, -1));
    return S_OK;
  });
}

HRESULT KyMapControl::SavePartMapToFile(BSTR FileName, LONG X, LONG Y, LONG Width, LONG Height, VARIANT_BOOL,
                                        VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  return KyGuard([&] {
    if (bRendererReady_)
      *pVal = KyBoolOut(pRendererControl_->SaveImage(KyTextIn(FileName).c_str(), X, Y, Width, Height));
    return S_OK;
  });
}

// ------------------------------------------------------------ features at a pixel

HRESULT KyMapControl::GetFIDFromMousePoint(BSTR LayerName, LONG X, LONG Y, VARIANT_BOOL OnlyOne, IValueList** pVal) {
  if (!pVal) return E_POINTER;  // at once: no wait for the renderer
  return KyGuard([&] {
    // The features are those the last query loaded: let a running redraw end.
    if (bRendererReady_) pRendererControl_->WaitForIdle(false);
    std::vector<std::uint32_t> ids;
    KyLayer* layer = pLayerControl_->FindLayer(KyTextIn(LayerName));
    if (layer && bRendererReady_) {
      const KyViewTransform* view = pRendererControl_->GetView();
      // A scratch buffer of its own: the renderer's belongs to its drawers.
      KyClipper scratch;
      layer->FindFeaturesAtPoint(view->ScreenToWorldX(X), view->ScreenToWorldY(Y), view, &scratch, &ids,
                                 KyBoolIn(OnlyOne));
    }
    return KyHandOut<ValueList>(pVal, [&](ValueList& list) {
      for (std::uint32_t id : ids) list.AddValueByInteger(static_cast<LONG>(id));
    });
  });
}
