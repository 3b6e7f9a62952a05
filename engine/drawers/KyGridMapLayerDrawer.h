// Draws a grid layer (type 2): the layer's cached bitmap stretched over the
// grid's box when it holds one, otherwise the cells one by one as filled
// squares in the colours of the layer's colour table. Null cells leave the
// map image unchanged. Holds no state.
#pragma once

#include "engine/drawers/KyLayerDrawer.h"

class KyGridMapLayerDrawer : public KyLayerDrawer {
 public:
  explicit KyGridMapLayerDrawer(KyClipper* pointBuffer);

  // Nothing is drawn for a layer that is not a grid layer, has no colour
  // table, no grid item (id 0) or a grid box outside the view. Cell by cell,
  // *abort is tested before every cell; the smoothing mode is set to None for
  // the cells and back to HighQuality before returning.
  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;
};
