// What a shape point symbol asks of the renderer's graphic layer drawer: to
// draw the graphic elements of a shape resource at a map point with the
// element painters it keeps by shape type. The graphic layer drawer realises
// it; symbols point to it without owning it.
#pragma once

class KyClipper;
class KyDrawingSurface;
class KyShapeResource;
class KyViewTransform;

class KyShapePainterTable {
 public:
  // Draws every element of resource in its stored order with the painter of
  // the element's shape type, the map point (x, y) as the offset and the
  // resource's absolute-size flag as the mode. Rendering thread only; the
  // painters return when *abort is set.
  virtual void DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface* surface,
                                 const KyViewTransform* view, KyClipper* scratch, const bool* abort, double x,
                                 double y) const = 0;

 protected:
  ~KyShapePainterTable() = default;  // never deleted through this interface
};
