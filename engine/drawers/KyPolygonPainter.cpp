/*
 * Draws a polygon feature with the brush and pen already on the surface, consulting the symbol set
 * to decide whether to fill and outline. Draw sends a single part to DrawOneRing and several parts
 * to FillRings, then OutlineRings. Vertices are converted straight into the clipper's buffers,
 * where repeated pixels are dropped and clipping happens in place. The two multi-part passes share
 * the member path pathRings_, so each resets it first, and one painter cannot draw two features at
 * once.
 */
#include "engine/drawers/KyPolygonPainter.h"

#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyLayerDrawer.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

// Room a ring needs beyond its vertices: the point that closes it before
// clipping and the one that closes its outline.
constexpr int kRingSlack = 2;

// Tested on the raw vertex count, before NextCount drops any, so the conversion loops can write
// without a bounds check.
bool Fits(int vertices) { return vertices <= KyClipper::kBufferPoints - kRingSlack; }

// The count after the point just written at ring[count]: a vertex on the
// pixel of the one before adds nothing to the picture and is written over.
int NextCount(const POINT* ring, int count) {
  // Pixels (5,5), (5,5), (6,5) take the count from 0 to 1, leave it at 1, then overwrite ring[1]
  // and make it 2.
  return count > 0 && ring[count].x == ring[count - 1].x && ring[count].y == ring[count - 1].y ? count : count + 1;
}

// Appends the first point when the ring does not end on it.
void CloseRing(POINT* ring, int* count) {
  // A ring that shrank to one pixel stays at one point, as its first is also its last.
  if (*count > 0 && (ring[0].x != ring[*count - 1].x || ring[0].y != ring[*count - 1].y)) ring[(*count)++] = ring[0];
}

}  // namespace

void KyPolygonPainter::Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                            KyClipper* pointBuffer, const bool* abort) {
  if (!pSymbolSet_ || !feature || !surface || !view || !pointBuffer || !surface->GetGraphics()) return;
  const KyFillSymbol* fillSymbol = pSymbolSet_->GetFillSymbol();
  const KyLineSymbol* lineSymbol = pSymbolSet_->GetLineSymbol();
  const bool fill = fillSymbol && !fillSymbol->GetHollow();
  const bool outline = lineSymbol && lineSymbol->GetAlpha() > 1;
  if (!SetScreenBox(feature, view, pointBuffer)) return;
  if (!fill && !outline) return;
  // Relies on the box that SetScreenBox has just set; a box that does not cross the window saves
  // the clipping.
  const bool clip = pointBuffer->BoxCrossesWindow();

  if (feature->GetPartCount() == 1) {
    DrawOneRing(feature, surface, view, pointBuffer, clip, fill, outline, abort);
    return;
  }
  if (fill) {
    FillRings(feature, surface, view, pointBuffer, clip, abort);
    if (KyIsAborted(abort)) return;
  }
  if (outline) OutlineRings(feature, surface, view, pointBuffer, clip, abort);
}

// One conversion serves both fill and outline. It goes into ptPath_, the buffer ClipPolygonRing
// works on.
void KyPolygonPainter::DrawOneRing(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                                   KyClipper* clipper, bool clip, bool fill, bool outline, const bool* abort) {
  const int n = feature->GetVertexCountFromPart(0);
  if (!Fits(n)) return;
  POINT* ring = clipper->ptPath_;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (KyIsAborted(abort)) return;
    KyPoint2D v{0.0, 0.0};
    feature->GetVertex(i, &v);
    view->WorldToScreen(v.x, v.y, &ring[count].x, &ring[count].y);
    count = NextCount(ring, count);
  }
  if (clip) {
    CloseRing(ring, &count);
    clipper->ClipPolygonRing(&count, abort);
    if (KyIsAborted(abort)) return;
  }
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  // The minimum differs: an area needs three points, while a ring reduced to two can still be
  // stroked as a line.
  if (fill && count >= 3)
    graphics->FillPolygon(surface->GetFillBrush(), AsPoints(ring), count, Gdiplus::FillModeAlternate);
  if (outline && count >= 2) {
    // Closed explicitly, even when the last point already equals the first.
    ring[count] = ring[0];
    graphics->DrawLines(surface->GetPen(), AsPoints(ring), count + 1);
  }
}

void KyPolygonPainter::FillRings(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                                 KyClipper* clipper, bool clip, const bool* abort) {
  // The path outlives the call, so rings of the feature drawn before must be dropped. Reset comes
  // ahead of SetFillMode because it also resets the fill mode.
  pathRings_.Reset();
  pathRings_.SetFillMode(Gdiplus::FillModeAlternate);
  POINT* ring = clipper->ptRing_;
  const int parts = feature->GetPartCount();
  for (int p = 0; p < parts; ++p) {
    const int n = feature->GetVertexCountFromPart(p);
    // Only this ring is left out; the others are still filled.
    if (!Fits(n)) continue;
    int count = 0;
    for (int j = 0; j < n; ++j) {
      if (KyIsAborted(abort)) return;
      KyPoint2D v{0.0, 0.0};
      feature->GetVertexFromPart(p, j, &v);
      view->WorldToScreen(v.x, v.y, &ring[count].x, &ring[count].y);
      count = NextCount(ring, count);
    }
    if (clip) {
      CloseRing(ring, &count);
      clipper->ClipRegionRing(&count, abort);
      if (KyIsAborted(abort)) return;
    }
    if (count > 2) pathRings_.AddPolygon(AsPoints(ring), count);
  }
  // Filled once after the loop: rings filled one by one would paint over the holes instead of
  // cutting them.
  if (pathRings_.GetPointCount() > 0) surface->GetGraphics()->FillPath(surface->GetFillBrush(), &pathRings_);
}

void KyPolygonPainter::OutlineRings(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view,
                                    KyClipper* clipper, bool clip, const bool* abort) {
  // Each ring is a run of its own (an open figure, closed by repeating its
  // first point); all of them are stroked by one call.
  pathRings_.Reset();
  POINT* ring = clipper->ptPath_;
  const int parts = feature->GetPartCount();
  for (int p = 0; p < parts; ++p) {
    const int n = feature->GetVertexCountFromPart(p);
    if (!Fits(n)) continue;
    int count = 0;
    for (int j = 0; j < n; ++j) {
      if (KyIsAborted(abort)) return;
      KyPoint2D v{0.0, 0.0};
      feature->GetVertexFromPart(p, j, &v);
      view->WorldToScreen(v.x, v.y, &ring[count].x, &ring[count].y);
      count = NextCount(ring, count);
    }
    // An empty part has no first point to repeat; ring[0] would still hold an earlier ring's
    // point.
    if (count == 0) continue;
    // Repeated without the test in CloseRing, so a ring that shrank to one pixel becomes two equal
    // points and passes the count > 1 test below. Closing before the clip also lets the closing
    // edge be clipped.
    ring[count] = ring[0];
    ++count;
    if (clip) {
      clipper->ClipPolygonRing(&count, abort);
      if (KyIsAborted(abort)) return;
    }
    if (count > 1) {
      // Keeps AddLines from drawing a line from the previous ring's last point to this ring's
      // first.
      pathRings_.StartFigure();
      pathRings_.AddLines(AsPoints(ring), count);
    }
  }
  if (pathRings_.GetPointCount() > 0) surface->GetGraphics()->DrawPath(surface->GetPen(), &pathRings_);
}
