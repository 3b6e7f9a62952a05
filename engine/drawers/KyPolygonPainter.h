// Polygons: filled with the surface's fill brush unless the fill symbol is
// hollow, outlined with its pen while the line symbol's alpha is at least 2.
// A polygon of several rings (holes, islands) is filled as one even-odd
// path, the rings combined as an exclusive-or region: a ring inside another
// cuts a hole, overlapping rings cancel where they overlap, and the rings'
// hole marks are not consulted.
//
// Rings are closed before they are clipped: the clipper keeps only each
// segment's end, so the first vertex of an open ring (graphic elements,
// edited rows) would be lost and a chord cut across the fill.
#pragma once

#include "engine/drawers/KyGeometryPainter.h"
#include "platform/gdiplus/GraphicsPath.h"

class KyPolygonPainter : public KyGeometryPainter {
 public:
  KyPolygonPainter() : KyGeometryPainter(2) {}

  // A ring with more vertices than a clipper buffer can hold once closed is
  // passed over.
  void Draw(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* pointBuffer,
            const bool* abort) override;

 private:
  void DrawOneRing(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* clipper,
                   bool clip, bool fill, bool outline, const bool* abort);
  void FillRings(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* clipper,
                 bool clip, const bool* abort);
  void OutlineRings(KyShapeRow* feature, KyDrawingSurface* surface, const KyViewTransform* view, KyClipper* clipper,
                    bool clip, const bool* abort);

  Gdiplus::GraphicsPath pathRings_;  // the rings of one multi-ring fill or outline; reused, so its storage stays
};
