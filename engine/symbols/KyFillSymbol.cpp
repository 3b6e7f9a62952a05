/*
 * Sets a surface's fill from a colour and opacity, or to hollow. Colour and opacity are kept while
 * hollow, so they return when it is switched off.
 */
#include "engine/symbols/KyFillSymbol.h"

#include "core/surface/KyDrawingSurface.h"

KyFillSymbol::KyFillSymbol(COLORREF color, std::uint8_t alpha, bool hollow)
    : clrFill_(color), nAlpha_(alpha), bHollow_(hollow) {}

void KyFillSymbol::Apply(KyDrawingSurface* surface) {
  if (!surface) return;
  if (bHollow_)
    surface->SetHollowFill();
  else
    surface->SetFillColor(nAlpha_, clrFill_);
}

// Nothing is put back: the applied fill stays on the surface.
void KyFillSymbol::Restore(KyDrawingSurface*) {}

KyFillSymbol* KyFillSymbol::Clone() const { return new KyFillSymbol(clrFill_, nAlpha_, bHollow_); }

void KyFillSymbol::CopyFrom(const KyFillSymbol* other) {
  if (!other) return;
  clrFill_ = other->clrFill_;
  nAlpha_ = other->nAlpha_;
  bHollow_ = other->bHollow_;
}
