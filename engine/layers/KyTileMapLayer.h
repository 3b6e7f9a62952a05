// A layer of a raster pyramid file or a tile server (internal type 5): an
// image layer in all but its type, so both draw and wrap alike.
#pragma once

#include "engine/layers/KyImageMapLayer.h"

class KyTileMapLayer : public KyImageMapLayer {
 public:
  KyTileMapLayer(const std::string& name, KyMapAccess* access) : KyImageMapLayer(kKyLayerTile, name, access) {}
};
