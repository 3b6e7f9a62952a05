#include "engine/drawers/KyPolylineElementPainter.h"

#include "core/geometry/KyClipper.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"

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

void KyPolylineElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                    const KyViewTransform* view, KyClipper* pointBuffer, const bool* abort,
                                    double offsetX, double offsetY, bool absoluteSize) {
  const auto* line = dynamic_cast<const KyPolylineGraphicElement*>(element);
  if (!line || !surface || !view || !pointBuffer || !surface->GetGraphics()) return;
  if (!ApplySymbols(element, surface)) return;
  const Placement at(view, offsetX, offsetY, absoluteSize);
  if (!SetScreenBox(element, at, pointBuffer)) return;
  const bool clip = pointBuffer->BoxCrossesWindow();
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  const Gdiplus::Pen* pen = surface->GetPen();
  POINT* path = pointBuffer->ptPath_;

  for (int p = 0; p < line->GetPartCount(); ++p) {
    int count = 0;
    for (const KyPoint2D& v : *line->GetPart(p)) {
      if (KyIsAborted(abort)) return;
      path[count] = at.Pixel(v);
      // A repeated pixel is written over.
      if (count == 0 || path[count].x != path[count - 1].x || path[count].y != path[count - 1].y) ++count;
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
