// Spreads the drawing of one large layer over the surface's band workers
// for as long as it lives: the walk stays on the rendering thread (records
// load, points transform there) and the graphics queues what it draws for
// the workers, band by band in the features' order, so the picture is the one
// a single thread draws. The destructor returns once every queued call is in
// the pixels, so what follows the layer (labels, the next layer) comes after.
// Small layers, and surfaces without workers, draw on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>

class KyDrawingSurface;
namespace Gdiplus {
class Graphics;
}

class KyBandSpread {
 public:
  // Features below this many are drawn on the calling thread: handing them
  // over would cost more than drawing them.
  static constexpr std::size_t kMinFeatures = 100;

  // features: how many the layer's walk may draw; contentKind: the set's
  // (KyContentKind). abort: the walk's flag; while raised the workers drop
  // what is queued. Point layers stay on the calling thread: a point is one
  // cached stamp, cheaper to blend than to hand over (spread, 500,000 points
  // drew in twice the time).
  KyBandSpread(KyDrawingSurface* surface, std::size_t features, std::uint32_t contentKind, const bool* abort);
  ~KyBandSpread();
  KyBandSpread(const KyBandSpread&) = delete;
  KyBandSpread& operator=(const KyBandSpread&) = delete;

  bool IsSpread() const { return pGraphics_ != nullptr; }

 private:
  Gdiplus::Graphics* pGraphics_ = nullptr;  // the graphics spreading (not owned), or null
};
