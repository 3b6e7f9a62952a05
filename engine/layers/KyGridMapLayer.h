// A layer of grid cells, coloured through a colour table, optionally from a
// cached bitmap of the whole grid. Its opacity has no setter and stays 255.
//
// The colour table (made with its default ramp, owned), RebuildCacheBitmap
// and GetGrid come with the grid colour table and the grid source; until then
// the layer has no colour table and no cached bitmap.
#pragma once

#include <cstdint>

#include "engine/layers/KyLayer.h"

class KyGridCellColorTable;
namespace Gdiplus {
class Bitmap;
}

class KyGridMapLayer : public KyLayer {
 public:
  KyGridMapLayer(const std::string& name, KyMapAccess* access) : KyLayer(kKyLayerGrid, name, access) {}
  // The cached bitmap, then the access.
  ~KyGridMapLayer() override;

  KyGridCellColorTable* GetColorTable() const { return pColorTable_; }
  // Null while no cached bitmap is held.
  Gdiplus::Bitmap* GetCacheBitmap() const { return pCacheBitmap_; }
  // Deletes the cached bitmap. Only while no draw runs (see KyLayer).
  void ClearCacheBitmap();
  std::uint8_t GetAlpha() const { return nAlpha_; }

 private:
  KyGridCellColorTable* pColorTable_ = nullptr;  // owned once made
  Gdiplus::Bitmap* pCacheBitmap_ = nullptr;      // owned; null until enabled
  std::uint8_t nAlpha_ = 255;                    // read by the grid drawer
};
