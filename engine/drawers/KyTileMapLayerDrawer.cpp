/*
 * Draws the tiles of a layer's object set that overlap the view and are not yet marked as drawn.
 * DrawRasterTile picks the interpolation mode tile by tile and leaves it set on the surface; a
 * guard object in Draw puts it back when the layer is done.
 */
#include "engine/drawers/KyTileMapLayerDrawer.h"

#include "core/data/KyMapAccess.h"
#include "core/data/tile/KyTileImage.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/layers/KyTileMapLayer.h"

namespace {

// Leaves the surface nearest-neighbour on every way out, an aborted draw
// included: other drawers draw with the surface's current mode.
struct NearestNeighbourAfter {
  Gdiplus::Graphics* graphics;
  ~NearestNeighbourAfter() { graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor); }
};

}  // namespace

KyTileMapLayerDrawer::KyTileMapLayerDrawer(KyClipper* pointBuffer) : KyLayerDrawer(pointBuffer, kKyLayerTile) {}

void KyTileMapLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                const bool* abort) {
  auto* tileLayer = dynamic_cast<KyTileMapLayer*>(layer);
  KyMapAccess* access = tileLayer ? tileLayer->GetAccess() : nullptr;
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!set || !view || !surface || !surface->GetGraphics()) return;
  // Made only after the null tests above, because its destructor uses the pointer unchecked.
  const NearestNeighbourAfter restore{surface->GetGraphics()};
  const KyFloatBox viewBox = KyThemeRenderer::ViewBox(view, 0, 0, view->GetScreenWidth(), view->GetScreenHeight());
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    if (KyIsAborted(abort)) return;
    auto* tile = static_cast<KyTileImage*>(item);
    if (!tile->IsDrawn() && KyThemeRenderer::Overlaps(*tile->GetExtent(), viewBox))
      DrawRasterTile(tile, view, surface, tileLayer->GetAlpha());
  }
}

void DrawRasterTile(KyTileImage* tile, const KyViewTransform* view, KyDrawingSurface* surface, BYTE /*alpha*/) {
  Gdiplus::Graphics* graphics = surface ? surface->GetGraphics() : nullptr;
  Gdiplus::Bitmap* bitmap = tile ? tile->GetBitmap() : nullptr;
  if (!bitmap || !graphics || !view) return;
  const KyFloatBox& box = *tile->GetExtent();
  const int left = view->WorldToScreenX(box.xmin), top = view->WorldToScreenY(box.ymax);
  // Sizes are differences of converted edges, not a converted width: two tiles sharing a map edge
  // get the same pixel for it, so no gap opens between them. A tile from pixel 100 to 356 is 256
  // wide, and its neighbour starts at 356.
  const int width = view->WorldToScreenX(box.xmax) - left, height = view->WorldToScreenY(box.ymin) - top;
  // Stays in force for enlarged JPEG tiles and for every other format.
  Gdiplus::InterpolationMode mode = Gdiplus::InterpolationModeNearestNeighbor;
  // The ratio in floating point: 300 pixels from 256 is an enlargement.
  if (tile->IsJpeg() && static_cast<double>(width) / bitmap->GetWidth() <= 1.0)
    mode = Gdiplus::InterpolationModeBicubic;
  graphics->SetInterpolationMode(mode);
  graphics->DrawImage(bitmap, Gdiplus::Rect(left, top, width, height));
}
