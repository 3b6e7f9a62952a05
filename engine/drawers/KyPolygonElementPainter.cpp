/*
 * Draws a polygon element through the clipper's own point buffers. Draw applies the symbols, sets
 * the screen box and decides from it whether clipping is needed; RingToScreen then converts one
 * part at a time. A single part is filled and outlined from one conversion, while several parts
 * are converted once for the fill and again for the outline, each pass gathering its rings in a
 * path painted by one call.
 */
#include "engine/drawers/KyPolygonElementPainter.h"

#include "core/geometry/KyClipper.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "platform/gdiplus/GraphicsPath.h"

namespace {

// Room a ring needs beyond its vertices: the point that closes it before
// clipping and the one that closes its outline.
constexpr int kRingSlack = 2;

bool SamePixel(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// The clip calls take a count but no pointer, so ring must be the clipper's matching buffer:
// ptRing_ when region is set, ptPath_ otherwise.
int KyPolygonElementPainter::RingToScreen(const KyPolygonGraphicElement* polygon, int p, const Placement& at,
                                          KyClipper* clipper, POINT* ring, bool clip, bool region,
                                          const bool* abort) {
  const KyMultiPartList::Part* part = polygon->GetPart(p);
  if (!part || static_cast<int>(part->size()) > KyClipper::kBufferPoints - kRingSlack) return -1;
  int count = 0;
  for (const KyPoint2D& v : *part) {
    if (KyIsAborted(abort)) return -1;
    ring[count++] = at.Pixel(v);
  }
  if (clip && count > 0) {
    if (!SamePixel(ring[0], ring[count - 1])) ring[count++] = ring[0];
    if (region)
      clipper->ClipRegionRing(&count, abort);
    else
      clipper->ClipPolygonRing(&count, abort);
    if (KyIsAborted(abort)) return -1;
  }
  return count;
}

void KyPolygonElementPainter::Draw(const KyGraphicElement* element, KyDrawingSurface* surface,
                                   const KyViewTransform* view, KyClipper* pointBuffer, const bool* abort,
                                   double offsetX, double offsetY, bool absoluteSize) {
  const auto* polygon = dynamic_cast<const KyPolygonGraphicElement*>(element);
  if (!polygon || !surface || !view || !pointBuffer || !surface->GetGraphics()) return;
  if (!ApplySymbols(element, surface)) return;
  const KySymbolSet* set = element->GetSymbolSet();
  const bool fill = set->GetFillSymbol() && !set->GetFillSymbol()->GetHollow();
  const bool outline = set->GetLineSymbol() && set->GetLineSymbol()->GetAlpha() > 1;
  const Placement at(view, offsetX, offsetY, absoluteSize);
  if (!SetScreenBox(element, at, pointBuffer) || (!fill && !outline)) return;
  // Must follow SetScreenBox, which is handed the clipper to set the box tested here.
  const bool clip = pointBuffer->BoxCrossesWindow();
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  const int parts = polygon->GetPartCount();

  if (parts == 1) {
    POINT* ring = pointBuffer->ptPath_;
    const int count = RingToScreen(polygon, 0, at, pointBuffer, ring, clip, false, abort);
    if (count < 0) return;
    if (fill && count >= 3) graphics->FillPolygon(surface->GetFillBrush(), AsPoints(ring), count);
    if (outline && count >= 2) {
      // Writes one place past the count, which kRingSlack keeps free.
      ring[count] = ring[0];  // closed explicitly
      graphics->DrawLines(surface->GetPen(), AsPoints(ring), count + 1);
    }
    return;
  }

  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  if (fill) {
    for (int p = 0; p < parts; ++p) {
      const int count = RingToScreen(polygon, p, at, pointBuffer, pointBuffer->ptRing_, clip, true, abort);
      // A count of -1 can mean an abort or a ring that does not fit; the flag tells them apart,
      // and a misfit costs just that ring.
      if (KyIsAborted(abort)) return;
      if (count > 2) path.AddPolygon(AsPoints(pointBuffer->ptRing_), count);
    }
    if (path.GetPointCount() > 0) graphics->FillPath(surface->GetFillBrush(), &path);
  }
  if (!outline) return;
  // The fill pass left its polygons in the path; without the reset they would be stroked too.
  path.Reset();
  for (int p = 0; p < parts; ++p) {
    POINT* ring = pointBuffer->ptPath_;
    // Converted unclipped, because the ring must be closed here whether or not it is clipped: a
    // triangle becomes four points, and its closing edge is then clipped with the rest.
    int count = RingToScreen(polygon, p, at, pointBuffer, ring, false, false, abort);
    if (KyIsAborted(abort)) return;
    if (count <= 0) continue;
    ring[count++] = ring[0];  // each ring a closed run of its own
    if (clip) {
      pointBuffer->ClipPolygonRing(&count, abort);
      if (KyIsAborted(abort)) return;
    }
    if (count > 1) {
      // Without a new figure, AddLines would join the end of the previous ring to the start of
      // this one.
      path.StartFigure();
      path.AddLines(AsPoints(ring), count);
    }
  }
  if (path.GetPointCount() > 0) graphics->DrawPath(surface->GetPen(), &path);
}
