#include "engine/drawers/KyPolylinePainter.h"

#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyLayerDrawer.h"

namespace {

// Clips (when asked) and strokes the count points of the clipper's path
// buffer; false when the abort flag was raised during the clip.
bool DrawRun(KyClipper* clipper, int count, bool clip, Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen,
             const bool* abort) {
  if (clip) {
    clipper->ClipPolyline(&count, abort);
    if (KyIsAborted(abort)) return false;
  }
  if (count > 1) graphics->DrawLines(pen, reinterpret_cast<const Gdiplus::Point*>(clipper->ptPath_), count);
  return true;
}

}  // namespace

void KyPolylinePainter::Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                             KyClipper* pointBuffer, const bool* abort) {
  if (!pSymbolSet_ || !feature || !surface || !view || !pointBuffer) return;
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!graphics || !SetScreenBox(feature, view, pointBuffer)) return;
  const bool clip = pointBuffer->BoxCrossesWindow();
  const Gdiplus::Pen* pen = surface->GetPen();
  POINT* path = pointBuffer->ptPath_;

  const int parts = feature->GetPartCount();
  for (int p = 0; p < parts; ++p) {
    const int n = feature->GetVertexCountFromPart(p);
    int count = 0;
    for (int j = 0; j < n; ++j) {
      if (KyIsAborted(abort)) return;
      KyPoint2D v{0.0, 0.0};
      feature->GetVertexFromPart(p, j, &v);
      POINT& pt = path[count];
      view->WorldToScreen(v.x, v.y, &pt.x, &pt.y);
      // A repeated pixel is written over.
      if (count == 0 || pt.x != path[count - 1].x || pt.y != path[count - 1].y) ++count;
      if (count == KyClipper::kBufferPoints) {
        // A full buffer: draw what it holds and go on from its last point.
        const POINT last = path[count - 1];
        if (!DrawRun(pointBuffer, count, clip, graphics, pen, abort)) return;
        path[0] = last;
        count = 1;
      }
    }
    if (!DrawRun(pointBuffer, count, clip, graphics, pen, abort)) return;
  }
}
