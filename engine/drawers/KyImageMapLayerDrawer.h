// Draws an image layer: its one image, or of a multi-page TIFF whose pages
// cover one box at decreasing resolutions the page that best fits the scale
// (the finer one when the closest would have to be enlarged). The chosen
// page stays decoded between draws; every other page is unloaded, and all
// of them once the layer leaves the view.
#pragma once

#include "engine/drawers/KyLayerDrawer.h"

class KyObjectSet;

class KyImageMapLayerDrawer : public KyLayerDrawer {
 public:
  explicit KyImageMapLayerDrawer(KyClipper* pointBuffer);

  void Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) override;

  // The id of the page of set to draw for the view box from screen x left to
  // right; -1 when aborted or the set is empty.
  static int ChoosePage(const KyObjectSet& set, const KyViewTransform& view, double viewXmin, double viewXmax,
                        const bool* abort);
};
