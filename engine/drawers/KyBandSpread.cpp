#include "engine/drawers/KyBandSpread.h"

#include "core/surface/KyDrawingSurface.h"

KyBandSpread::KyBandSpread(KyDrawingSurface* surface, std::size_t features, const bool* abort) {
  if (!surface || features < kMinFeatures || !surface->GetBandWorkers()) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!graphics || graphics->SetBandWorkers(surface->GetBandWorkers(), abort) != Gdiplus::Ok) return;
  pGraphics_ = graphics;
}

KyBandSpread::~KyBandSpread() {
  if (pGraphics_) pGraphics_->SetBandWorkers(nullptr);
}
