/*
 * Projects a feature's map extent into the shared clipper's box and tells whether it spans more
 * than one pixel.
 */
#include "engine/drawers/KyGeometryPainter.h"

#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/view/KyViewTransform.h"

bool KyGeometryPainter::SetScreenBox(const KyShapeRow* feature, const KyViewTransform* view, KyClipper* pointBuffer) {
  const KyFloatBox* box = feature->GetExtent();
  pointBuffer->nBoxLeft_ = view->WorldToScreenX(box->xmin);
  pointBuffer->nBoxBottom_ = view->WorldToScreenY(box->ymin);
  pointBuffer->nBoxRight_ = view->WorldToScreenX(box->xmax);
  pointBuffer->nBoxTop_ = view->WorldToScreenY(box->ymax);
  return pointBuffer->nBoxRight_ != pointBuffer->nBoxLeft_ || pointBuffer->nBoxBottom_ != pointBuffer->nBoxTop_;
}
