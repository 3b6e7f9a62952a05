// The drawer of graphic layers (type 1): walks the layer's elements in id
// order and draws each with the painter of its kind and its own symbols.
// Its painters also draw the elements of shape resources as point markers
// (the painter table of shape point symbols).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/drawers/KyLayerDrawer.h"
#include "engine/symbols/KyShapePainterTable.h"

class KyGraphicElementPainter;

class KyGraphicLayerDrawer : public KyLayerDrawer, public KyShapePainterTable {
 public:
  // One painter per element kind.
  explicit KyGraphicLayerDrawer(KyClipper* pointBuffer);
  ~KyGraphicLayerDrawer() override;

  // Elements whose extent lies outside the view widened by 100 pixels are
  // passed over; a layer that is not a graphic layer draws nothing.
  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;
  // A resource drawn while it is already being drawn on this thread (an
  // element whose marker is its own resource) is passed over.
  void DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface* surface, const KyViewTransform* view,
                         KyClipper* scratch, const bool* abort, double x, double y) const override;

  // Null for a kind without a painter.
  KyGraphicElementPainter* FindPainter(std::int32_t shapeType) const;

 private:
  std::map<std::int32_t, std::unique_ptr<KyGraphicElementPainter>> mapPainters_;  // by shape type, owned
};
