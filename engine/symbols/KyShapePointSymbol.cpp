/*
 * Draws a watched shape resource by locking it and passing it, with the map point, to the painter
 * table.
 */
#include "engine/symbols/KyShapePointSymbol.h"

#include "engine/symbols/KyShapePainterTable.h"

KyShapePointSymbol* KyShapePointSymbol::Clone() const {
  auto* copy = new KyShapePointSymbol(pPainters_);
  copy->pShapeResource_ = pShapeResource_;
  return copy;
}

void KyShapePointSymbol::Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view,
                              KyClipper* scratch, const bool* abort) {
  if (!surface || !view || !pPainters_) return;
  // The raw pointer passed on below stays valid only while this local lives.
  const std::shared_ptr<const KyShapeResource> resource = pShapeResource_.lock();  // held for the draw
  if (!resource) return;
  pPainters_->DrawShapeResource(resource.get(), surface, view, scratch, abort, x, y);
}

void KyShapePointSymbol::CopyFrom(const KyPointSymbol* other) {
  if (!other || other->GetKind() != kShape) return;
  // The kind test above makes this cast valid; the painter table stays this symbol's own.
  pShapeResource_ = static_cast<const KyShapePointSymbol*>(other)->pShapeResource_;
}
