// ImageMapLayer: an image layer of the control (layer type 4), handed out by
// ILayers::GetLayerAsImageMap. The colour adjustments act on the layer's
// raster images (one per image or page): a get reads the first image and,
// when the layer holds none, leaves the out-parameter as the caller set it;
// a put goes to every image, each of which keeps only a value in its range
// (gamma above 0, brightness and contrast -100 to 100) and reloads its pixels
// at the next draw. The layer is found again at every call, so a wrapper
// kept after its layer or control went answers CO_E_OBJNOTCONNECTED; one a
// client made itself has no layer. No member redraws.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyImageMapLayer;
class KyRasterImage;
class RendererControl;

class ImageMapLayer : public CComObjectRoot,
                      public KyDispatchImpl<IImageMapLayer>,
                      public KyImplementationOf<ImageMapLayer> {
 public:
  using Interfaces = KyInterfaceList<IImageMapLayer, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);

  HRESULT get_Gamma(DOUBLE* pVal) override;
  HRESULT put_Gamma(DOUBLE newVal) override;
  HRESULT get_Contrast(DOUBLE* pVal) override;
  HRESULT put_Contrast(DOUBLE newVal) override;
  HRESULT get_Brightness(DOUBLE* pVal) override;
  HRESULT put_Brightness(DOUBLE newVal) override;
  // Puts store true only for VARIANT_TRUE.
  HRESULT get_Invert(VARIANT_BOOL* pVal) override;
  HRESULT put_Invert(VARIANT_BOOL newVal) override;
  HRESULT get_Grey(VARIANT_BOOL* pVal) override;
  HRESULT put_Grey(VARIANT_BOOL newVal) override;
  // Every image back to gamma 1, brightness and contrast 0, no invert, no grey.
  HRESULT SetDefaultColor() override;
  // 0 clear to 255 opaque; a put is clamped to that range.
  HRESULT get_Alpha(LONG* pVal) override;
  HRESULT put_Alpha(LONG newVal) override;
  HRESULT get_MBR(IExtent** pVal) override;

 private:
  KyImageMapLayer* Layer() const;
  template <class T, class Read>
  HRESULT Get(T* pVal, Read read) const;
  // Runs change on every raster image of the layer, drawing stopped first:
  // the rendering thread loads and unloads the same images.
  template <class Change>
  HRESULT ForEachImage(Change change);
  void StopDrawing() const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
