// Draws a tile layer (a raster pyramid file or a tile server) tile by tile.
// The source's Query has already filled the set for the view; tiles a fetch
// thread has drawn are passed over.
#pragma once

#include <cstdint>

#include "engine/drawers/KyLayerDrawer.h"
#include "platform/kernel/WinTypes.h"

class KyTileImage;

class KyTileMapLayerDrawer : public KyLayerDrawer {
 public:
  explicit KyTileMapLayerDrawer(KyClipper* pointBuffer);

  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;
};

// Draws tile into its box on surface: JPEG tiles smoothed (bicubic) when
// drawn at their size or smaller, every other tile nearest-neighbour. alpha
// is not applied: the tile's own pixels are drawn. Runs on the rendering
// thread and on the tile server's fetch threads (under the source's lock).
void DrawRasterTile(KyTileImage* tile, const KyViewTransform* view, KyDrawingSurface* surface, BYTE alpha);
