/*
 * Draws the point symbol at the vertices of part 0, handing over map coordinates together with the
 * view, so the conversion to pixels is left to the symbol; a feature with no vertices draws
 * nothing.
 */
#include "engine/drawers/KyPointPainter.h"

#include "core/data/KyShapeRow.h"
#include "engine/drawers/KyLayerDrawer.h"
#include "engine/symbols/KyPointSymbol.h"
#include "engine/symbols/KySymbolSet.h"

void KyPointPainter::Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                          KyClipper* pointBuffer, const bool* abort) {
  if (!pSymbolSet_ || !feature) return;
  KyPointSymbol* symbol = pSymbolSet_->GetPointSymbol();
  const int n = feature->GetVertexCountFromPart(0);
  if (!symbol || KyIsAborted(abort)) return;
  for (int i = 0; i < n; ++i) {
    KyPoint2D v{0.0, 0.0};
    feature->GetVertex(i, &v);
    symbol->Draw(surface, v.x, v.y, view, pointBuffer, abort);
  }
}
