/*
 * Switches the graphics' band workers on for one layer and off again at the end of the scope.
 * pGraphics_ is set only after switching on has succeeded, so the destructor undoes nothing that
 * was not done.
 */
#include "engine/drawers/KyBandSpread.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/types/KyObjectSet.h"

KyBandSpread::KyBandSpread(KyDrawingSurface* surface, std::size_t features, std::uint32_t contentKind,
                           const bool* abort) {
  if (!surface || features < kMinFeatures || !surface->GetBandWorkers()) return;
  if (contentKind == kKyContentPoint || contentKind == kKyContentMultiPoint) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!graphics || graphics->SetBandWorkers(surface->GetBandWorkers(), abort) != Gdiplus::Ok) return;
  pGraphics_ = graphics;
}

KyBandSpread::~KyBandSpread() {
  if (pGraphics_) pGraphics_->SetBandWorkers(nullptr);
}
