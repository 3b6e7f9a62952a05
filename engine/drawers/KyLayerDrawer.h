// Root of the layer drawers: one drawer per layer type draws a layer's items
// into the map image for the renderer's redraw request. Drawers run only on
// the rendering thread, one layer at a time; they draw whatever they are
// handed (the redraw request has already tested the layer's scale range).
#pragma once

#include <cstdint>

#include "core/util/KyAbortFlag.h"

class KyClipper;
class KyDrawingSurface;
class KyLayer;
class KyViewTransform;


class KyLayerDrawer {
 public:
  virtual ~KyLayerDrawer() = default;
  KyLayerDrawer(const KyLayerDrawer&) = delete;
  KyLayerDrawer& operator=(const KyLayerDrawer&) = delete;

  // Draws the layer into surface through view, returning as soon as *abort
  // is found raised; what was drawn so far stays. Reports nothing.
  virtual void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) = 0;

  std::int32_t GetLayerType() const { return nLayerType_; }

 protected:
  KyLayerDrawer(KyClipper* pointBuffer, std::int32_t layerType) : pPointBuffer_(pointBuffer), nLayerType_(layerType) {}

  KyClipper* pPointBuffer_;  // the renderer's one clipper, shared by every drawer and painter; not owned
  std::int32_t nLayerType_;  // KyLayerType this drawer draws
};
