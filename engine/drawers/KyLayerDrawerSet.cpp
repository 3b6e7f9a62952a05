/*
 * Creates the layer drawers, all sharing one clipper, and passes each layer to the drawer filed
 * under its type.
 */
#include "engine/drawers/KyLayerDrawerSet.h"

#include "engine/drawers/KyChartLayerDrawer.h"
#include "engine/drawers/KyGraphicLayerDrawer.h"
#include "engine/drawers/KyGridMapLayerDrawer.h"
#include "engine/drawers/KyImageMapLayerDrawer.h"
#include "engine/drawers/KyShapeMapLayerDrawer.h"
#include "engine/drawers/KyTileMapLayerDrawer.h"
#include "engine/drawers/KyUnbuiltLayerDrawer.h"
#include "engine/layers/KyLayer.h"

KyLayerDrawerSet::KyLayerDrawerSet(KyClipper* pointBuffer, KyExtrusionDrawQueue* queue) {
  mapDrawers_.Add(new KyShapeMapLayerDrawer(pointBuffer, queue));
  // The drawers of the other types come with their own kinds of layer.
  pGraphicDrawer_ = new KyGraphicLayerDrawer(pointBuffer);
  // The map owns the drawer from here on; pGraphicDrawer_ is a second pointer to it and must not
  // be deleted.
  mapDrawers_.Add(pGraphicDrawer_);
  mapDrawers_.Add(new KyChartLayerDrawer(pointBuffer));
  mapDrawers_.Add(new KyGridMapLayerDrawer(pointBuffer));
  mapDrawers_.Add(new KyImageMapLayerDrawer(pointBuffer));
  mapDrawers_.Add(new KyTileMapLayerDrawer(pointBuffer));
}

void KyLayerDrawerSet::DrawLayer(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                 const bool* abort) {
  // A null layer also finds no drawer, so the call does nothing.
  if (KyLayerDrawer* drawer = mapDrawers_.FindForLayer(layer)) drawer->Draw(layer, surface, view, abort);
}
