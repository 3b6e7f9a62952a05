/*
 * Draws the graphic elements of a layer, and those of shape resources, by looking up a painter for
 * each element's shape type. The layer path walks the object set and passes over what is deleted
 * or too far from the window. The resource path draws every element about one map point without a
 * view test. An element drawn there may lead back into the resource path, so a per-thread stack of
 * open resources ends such recursion.
 */
#include "engine/drawers/KyGraphicLayerDrawer.h"

#include <algorithm>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/resource/KyShapeResource.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyCircleElementPainter.h"
#include "engine/drawers/KyEllipseElementPainter.h"
#include "engine/drawers/KyPointElementPainter.h"
#include "engine/drawers/KyPolygonElementPainter.h"
#include "engine/drawers/KyPolylineElementPainter.h"
#include "engine/drawers/KyRectangleElementPainter.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/layers/KyGraphicLayer.h"

namespace {

// How far beyond the window an element's box may lie and still be drawn, pixels.
constexpr int kWidening = 100;

// A window of 800 x 600 pixels is tested as -100..900 by -100..700.
KyFloatBox WidenedViewBox(const KyViewTransform* view) {
  return KyThemeRenderer::ViewBox(view, -kWidening, -kWidening, view->GetScreenWidth() + kWidening,
                                  view->GetScreenHeight() + kWidening);
}

bool Overlaps(const KyFloatBox& b, const KyFloatBox& v) { return KyThemeRenderer::Overlaps(b, v); }

// The shape resources being drawn on this thread, innermost last.
thread_local std::vector<const KyShapeResource*> tlsDrawing;

}  // namespace

KyGraphicLayerDrawer::KyGraphicLayerDrawer(KyClipper* pointBuffer) : KyLayerDrawer(pointBuffer, kKyLayerGraphic) {
  // Each painter is filed under the type it reports itself; a second one of the same type would
  // replace and delete the first.
  for (KyGraphicElementPainter* painter :
       std::initializer_list<KyGraphicElementPainter*>{new KyPointElementPainter(), new KyPolylineElementPainter(),
                                                       new KyPolygonElementPainter(), new KyCircleElementPainter(),
                                                       new KyEllipseElementPainter(), new KyRectangleElementPainter()})
    mapPainters_[painter->GetShapeType()].reset(painter);
}

// Defined here because the header only declares the painter type, and the map's unique_ptr needs
// the full type to delete it.
KyGraphicLayerDrawer::~KyGraphicLayerDrawer() = default;

KyGraphicElementPainter* KyGraphicLayerDrawer::FindPainter(std::int32_t shapeType) const {
  const auto it = mapPainters_.find(shapeType);
  return it == mapPainters_.end() ? nullptr : it->second.get();
}

void KyGraphicLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                const bool* abort) {
  auto* graphicLayer = dynamic_cast<KyGraphicLayer*>(layer);
  KyMapAccess* access = graphicLayer ? graphicLayer->GetAccess() : nullptr;
  const KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!set || !surface || !view) return;
  const KyFloatBox viewBox = WidenedViewBox(view);
  if (!Overlaps(set->GetBox(), viewBox)) return;

  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    if (KyIsAborted(abort)) return;
    // Deleted items can still be in the set, so the walk has to skip them.
    if (item->IsDeleted() || !Overlaps(*item->GetExtent(), viewBox)) continue;
    // Every member of a graphic source's set is an element.
    const auto* element = static_cast<const KyGraphicElement*>(item);
    if (KyGraphicElementPainter* painter = FindPainter(element->GetType()))
      painter->Draw(element, surface, view, pPointBuffer_, abort, 0.0, 0.0, false);
  }
}

void KyGraphicLayerDrawer::DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface* surface,
                                             const KyViewTransform* view, KyClipper* scratch, const bool* abort,
                                             double x, double y) const {
  if (!resource || !surface || !view) return;
  // If resource A holds an element whose marker is B, and B one whose marker is A, the stack is A,
  // B when A is asked for again, and that call returns.
  if (std::find(tlsDrawing.begin(), tlsDrawing.end(), resource) != tlsDrawing.end()) return;
  KyClipper* buffer = scratch ? scratch : pPointBuffer_;
  tlsDrawing.push_back(resource);
  for (const auto& element : resource->GetElements()) {
    // Leaves the loop rather than the method: without the pop below, the resource would count as
    // being drawn and be passed over on this thread from then on.
    if (KyIsAborted(abort)) break;
    if (KyGraphicElementPainter* painter = FindPainter(element->GetType()))
      painter->Draw(element.get(), surface, view, buffer, abort, x, y, resource->GetAbsoluteSize());
  }
  tlsDrawing.pop_back();
}
