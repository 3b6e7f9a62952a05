/*
 * Exposes the colour adjustments, opacity and extent of an image layer to automation clients.
 * Adjustment reads go through Get, which asks one raster image of the layer's object set;
 * adjustment writes go through ForEachImage, which waits for drawing to go idle and then visits
 * the whole set. Opacity belongs to the layer itself, so its members bypass the images. The engine
 * layer is resolved anew in each call, and no pointer to it is kept in between.
 */
#include "control/automation/ImageMapLayer.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerMBR.h"
#include "core/data/KyMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "core/types/KyObjectSet.h"
#include "engine/layers/KyImageMapLayer.h"
#include "engine/render/RendererControl.h"

namespace {

// Null when the layer has no access object or that object has no set; callers treat both as a
// layer without images.
const KyObjectSet* ImagesOf(const KyLayer& layer) {
  return layer.GetAccess() ? layer.GetAccess()->GetObjectSet() : nullptr;
}

}  // namespace

void ImageMapLayer::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

KyImageMapLayer* ImageMapLayer::Layer() const {
  KyLayer* layer = layer_.Get();
  // The layer type is tested before the static_cast, which checks nothing itself; a missing layer
  // or one of another kind gives null.
  return layer && layer->GetLayerType() == kKyLayerImage ? static_cast<KyImageMapLayer*>(layer) : nullptr;
}

void ImageMapLayer::StopDrawing() const {
  // The control must be known alive before the renderer pointer is followed, since this object
  // does not own it.
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
}

template <class T, class Read>
HRESULT ImageMapLayer::Get(T* pVal, Read read) const {
  if (!pVal) return E_POINTER;
  const KyImageMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The first image stands for all (ids start at 0).
    const KyObjectSet* set = ImagesOf(*layer);
    KyObjectSet::Iterator it;
    if (set) set->First(it);
    for (KyMapItem* item = set ? set->Next(it) : nullptr; item; item = set->Next(it)) {
      // Members that are not raster images are passed over, so the value comes from the first
      // raster image, not necessarily the first member.
      if (const auto* image = dynamic_cast<const KyRasterImage*>(item)) {
        *pVal = read(*image);
        break;
      }
    }
    // Also reached when no image was found, so S_OK alone does not tell the caller that *pVal was
    // written.
    return S_OK;
  });
}

// Should change throw partway, the guard returns a failure code, but images already visited keep
// their new setting.
template <class Change>
HRESULT ImageMapLayer::ForEachImage(Change change) {
  const KyImageMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const KyObjectSet* set = ImagesOf(*layer);
    // Without an object set there is nothing to change, which counts as success and leaves drawing
    // undisturbed.
    if (!set) return S_OK;
    StopDrawing();
    // Every member, so ids with gaps are reached too.
    KyObjectSet::Iterator it;
    set->First(it);
    for (KyMapItem* item = set->Next(it); item; item = set->Next(it))
      if (auto* image = dynamic_cast<KyRasterImage*>(item)) change(*image);
    return S_OK;
  });
}

HRESULT ImageMapLayer::get_Gamma(DOUBLE* pVal) {
  return Get(pVal, [](const KyRasterImage& i) { return i.GetGamma(); });
}

HRESULT ImageMapLayer::put_Gamma(DOUBLE newVal) {
  return ForEachImage([&](KyRasterImage& i) { i.SetGamma(newVal); });
}

HRESULT ImageMapLayer::get_Contrast(DOUBLE* pVal) {
  return Get(pVal, [](const KyRasterImage& i) { return i.GetContrast(); });
}

// Success does not mean the value was taken: 150 lies outside the range of -100 to 100, so the
// images do not keep it, yet the call still returns S_OK.
HRESULT ImageMapLayer::put_Contrast(DOUBLE newVal) {
  return ForEachImage([&](KyRasterImage& i) { i.SetContrast(newVal); });
}

HRESULT ImageMapLayer::get_Brightness(DOUBLE* pVal) {
  return Get(pVal, [](const KyRasterImage& i) { return i.GetBrightness(); });
}

HRESULT ImageMapLayer::put_Brightness(DOUBLE newVal) {
  return ForEachImage([&](KyRasterImage& i) { i.SetBrightness(newVal); });
}

HRESULT ImageMapLayer::get_Invert(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const KyRasterImage& i) { return KyBoolOut(i.GetInvert()); });
}

HRESULT ImageMapLayer::put_Invert(VARIANT_BOOL newVal) {
  return ForEachImage([&](KyRasterImage& i) { i.SetInvert(KyBoolIn(newVal)); });
}

HRESULT ImageMapLayer::get_Grey(VARIANT_BOOL* pVal) {
  return Get(pVal, [](const KyRasterImage& i) { return KyBoolOut(i.GetGrey()); });
}

HRESULT ImageMapLayer::put_Grey(VARIANT_BOOL newVal) {
  return ForEachImage([&](KyRasterImage& i) { i.SetGrey(KyBoolIn(newVal)); });
}

HRESULT ImageMapLayer::SetDefaultColor() {
  return ForEachImage([](KyRasterImage& i) { i.ResetAdjustments(); });
}

HRESULT ImageMapLayer::get_Alpha(LONG* pVal) {
  if (!pVal) return E_POINTER;
  const KyImageMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyOut(pVal, layer->GetAlpha());
}

HRESULT ImageMapLayer::put_Alpha(LONG newVal) {
  KyImageMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // Unlike the adjustments, this waits even when the layer has no object set, because the value
    // is stored on the layer.
    StopDrawing();
    layer->SetAlpha(newVal);
    return S_OK;
  });
}

HRESULT ImageMapLayer::get_MBR(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyImageMapLayer* layer = Layer();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}
