#include "engine/layers/KyGridMapLayer.h"

#include "platform/gdiplus/Image.h"

KyGridMapLayer::~KyGridMapLayer() { delete pCacheBitmap_; }

void KyGridMapLayer::ClearCacheBitmap() {
  delete pCacheBitmap_;
  pCacheBitmap_ = nullptr;
}
