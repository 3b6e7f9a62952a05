#include "engine/symbols/KyShapePointSymbol.h"

#include "engine/symbols/KyShapePainterTable.h"

KyShapePointSymbol* KyShapePointSymbol::Clone() const {
  auto* copy = new KyShapePointSymbol(pPainters_);
  copy->pShapeResource_ = pShapeResource_;
  return copy;
}

void KyShapePointSymbol::Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view,
                              KyClipper* scratch, const bool* abort) {
  if (!surface || !view || !pShapeResource_ || !pPainters_) return;
  pPainters_->DrawShapeResource(pShapeResource_, surface, view, scratch, abort, x, y);
}

void KyShapePointSymbol::CopyFrom(const KyPointSymbol* other) {
  if (!other || other->GetKind() != kShape) return;
  pShapeResource_ = static_cast<const KyShapePointSymbol*>(other)->pShapeResource_;
}
