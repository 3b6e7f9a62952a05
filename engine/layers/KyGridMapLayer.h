// A layer of grid cells, coloured through its colour table (made with the
// default ramp, owned), optionally from a cached bitmap of the whole grid
// built on request. Its opacity has no setter and stays 255. The grid is the
// one held by the object-set member with id 0.
#pragma once

#include <cstdint>

#include "engine/layers/KyLayer.h"

class KyGrid;
class KyGridCellColorTable;
namespace Gdiplus {
class Bitmap;
}

class KyGridMapLayer : public KyLayer {
 public:
  KyGridMapLayer(const std::string& name, KyMapAccess* access);
  // The colour table, the cached bitmap, then the access.
  ~KyGridMapLayer() override;

  KyGridCellColorTable* GetColorTable() const { return pColorTable_; }
  // Null while no cached bitmap is held.
  Gdiplus::Bitmap* GetCacheBitmap() const { return pCacheBitmap_; }
  // Deletes the cached bitmap. Only while no draw runs (see KyLayer).
  void ClearCacheBitmap();
  // Replaces the cached bitmap by a new one made from the grid through the
  // colour table; with no grid the cache is left empty. Only while no draw
  // runs (see KyLayer).
  void RebuildCacheBitmap();
  // The grid of the object-set member with id 0, null when there is none.
  KyGrid* GetGrid() const;
  std::uint8_t GetAlpha() const { return nAlpha_; }

 private:
  KyGridCellColorTable* pColorTable_;           // owned, never null
  Gdiplus::Bitmap* pCacheBitmap_ = nullptr;      // owned; null until built
  std::uint8_t nAlpha_ = 255;                    // read by the grid drawer
};
