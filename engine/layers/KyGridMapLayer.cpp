/*
 * Finds the layer's grid and keeps a bitmap made from it on request. The bitmap stays as built
 * until it is cleared or rebuilt, so a change to the grid or colour table shows in it only after
 * RebuildCacheBitmap.
 */
#include "engine/layers/KyGridMapLayer.h"

#include "core/data/KyMapAccess.h"
#include "core/data/grid/KyGridItem.h"
#include "engine/drawers/KyGridCellColorTable.h"
#include "platform/gdiplus/Image.h"

KyGridMapLayer::KyGridMapLayer(const std::string& name, KyMapAccess* access)
    : KyLayer(kKyLayerGrid, name, access), pColorTable_(new KyGridCellColorTable()) {}

KyGridMapLayer::~KyGridMapLayer() {
  delete pColorTable_;
  delete pCacheBitmap_;
}

void KyGridMapLayer::ClearCacheBitmap() {
  delete pCacheBitmap_;
  // The null keeps the destructor or the next clear from deleting the bitmap twice.
  pCacheBitmap_ = nullptr;
}

void KyGridMapLayer::RebuildCacheBitmap() {
  ClearCacheBitmap();
  if (const KyGrid* grid = GetGrid()) pCacheBitmap_ = pColorTable_->CreateBitmap(grid);
}

KyGrid* KyGridMapLayer::GetGrid() const {
  KyMapAccess* access = GetAccess();
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  auto* item = set ? dynamic_cast<KyGridItem*>(set->Find(0)) : nullptr;
  return item ? item->GetGrid() : nullptr;
}
