// Root of the layer drawers: one drawer per layer type draws a layer's items
// into the map image for the renderer's redraw request. Drawers run only on
// the rendering thread, one layer at a time; they draw whatever they are
// handed (the redraw request has already tested the layer's scale range).
#pragma once

#include <cstdint>

class KyClipper;
class KyDrawingSurface;
class KyLayer;
class KyViewTransform;

// Is the renderer's abort flag raised? The flag is written by other threads
// while the rendering thread draws, so it is read atomically; null reads as
// not raised.
inline bool KyIsAborted(const bool* abort) { return abort != nullptr && __atomic_load_n(abort, __ATOMIC_RELAXED); }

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
