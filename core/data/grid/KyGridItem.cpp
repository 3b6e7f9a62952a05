/*
 * Hit-tests a grid by its box alone, so null cells count too.
 */
#include "core/data/grid/KyGridItem.h"

bool KyGridItem::HitTest(double x, double y, const KyViewTransform&, KyClipper&) {
  const KyFloatBox& b = pGrid_->GetBox();
  return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}
