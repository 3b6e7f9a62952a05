/*
 * Keeps the snap layers in a map keyed by layer name and searches them for a point near the mouse.
 * The entries hold bare layer pointers that the search follows, so ForgetLayer has to be called
 * before a listed layer is destroyed. A search needs the view set by SetView, ends at the first
 * hit rather than the nearest, and leaves its kind for GetSnapKind.
 */
#include "engine/edit/KySnapLayerTable.h"

#include "core/data/KyShapeRow.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"
#include "engine/edit/KyEditTarget.h"
#include "engine/layers/KyLayer.h"

namespace {

constexpr int kTolerancePixels = 4;

// A record's vertex or edge near (x, y): 1 vertex, 2 edge, 0 none. Feature
// records and graphic elements are separate kinds with the same tests.
int HitRecord(KyMapItem* item, const KySnapLayerEntry& entry, double x, double y, const KyViewTransform& view,
              KyPoint2D* out) {
  if (auto* row = dynamic_cast<KyShapeRow*>(item)) {
    // The vertex test comes first, but only within this record: an edge hit here ends the search
    // before a later record's vertex is tried. The results 1 and 2 must match kVertex and kEdge,
    // as FindSnapPoint stores them unchanged.
    if (entry.bVertexSnap_ && row->HitTestVertex(x, y, view, out)) return 1;
    if (entry.bEdgeSnap_ && row->HitTestEdge(x, y, view, out)) return 2;
  } else if (auto* element = dynamic_cast<KyGraphicElement*>(item)) {
    if (entry.bVertexSnap_ && element->HitTestVertex(x, y, view, out)) return 1;
    if (entry.bEdgeSnap_ && element->HitTestEdge(x, y, view, out)) return 2;
  }
  return 0;
}

}  // namespace

bool KySnapLayerTable::AddSnapLayer(KyLayer* layer) {
  if (!layer || !(KyEditTarget::IsShapeLayer(layer) || KyEditTarget::IsGraphicLayer(layer))) return false;
  if (mapEntries_.count(layer->GetName())) return false;
  mapEntries_[layer->GetName()] = KySnapLayerEntry{layer, true, false};
  return true;
}

void KySnapLayerTable::RemoveSnapLayer(KyLayer* layer) {
  if (layer) mapEntries_.erase(layer->GetName());
}

void KySnapLayerTable::ForgetLayer(const KyLayer* layer) {
  // Compares pointers, not names, so the entry is found even if the layer's name no longer matches
  // its key, and layer itself is never dereferenced.
  for (auto it = mapEntries_.begin(); it != mapEntries_.end();) {
    if (it->second.pLayer == layer)
      it = mapEntries_.erase(it);
    else
      ++it;
  }
}

void KySnapLayerTable::SetVertexSnapEnable(const std::string& name, bool on) {
  // Uses find because operator[] would add an entry with a null layer for an unknown name.
  if (auto it = mapEntries_.find(name); it != mapEntries_.end()) it->second.bVertexSnap_ = on;
}

void KySnapLayerTable::SetEdgeSnapEnable(const std::string& name, bool on) {
  if (auto it = mapEntries_.find(name); it != mapEntries_.end()) it->second.bEdgeSnap_ = on;
}

bool KySnapLayerTable::IsVertexSnapEnable(const std::string& name) const {
  const auto it = mapEntries_.find(name);
  return it != mapEntries_.end() && it->second.bVertexSnap_;
}

bool KySnapLayerTable::IsEdgeSnapEnable(const std::string& name) const {
  const auto it = mapEntries_.find(name);
  return it != mapEntries_.end() && it->second.bEdgeSnap_;
}

bool KySnapLayerTable::FindSnapPoint(double x, double y, KyPoint2D* out) {
  // Reset first, so a search that finds nothing reports kNone and not the previous hit; out is
  // then left untouched.
  nSnapKind_ = kNone;
  if (!pView_) return false;
  // Subtracting the position of pixel 0 cancels the view's origin and leaves a length: at 2 map
  // units per pixel, t is 8.
  const double t = pView_->ScreenToWorldX(kTolerancePixels) - pView_->ScreenToWorldX(0);
  for (const auto& [name, entry] : mapEntries_) {
    if (!entry.bVertexSnap_ && !entry.bEdgeSnap_) continue;
    KyObjectSet* set = KyEditTarget::ObjectSetOf(entry.pLayer);
    if (!set) continue;
    KyObjectSet::Iterator it;
    set->First(it);
    while (KyMapItem* item = set->Next(it)) {
      const KyFloatBox& b = *item->GetExtent();
      // A cheap test before loading. With t = 8, an extent from 100 to 120 lets x through between
      // 92 and 128, both excluded; the margin also lets a single point, whose extent has no width,
      // be hit.
      if (!(x > b.xmin - t && b.xmax + t > x && y > b.ymin - t && b.ymax + t > y)) continue;
      if (!item->Load()) continue;
      KyPoint2D found{0, 0};
      const int kind = HitRecord(item, entry, x, y, *pView_, &found);
      // Unloaded before the result is looked at, so hit and miss both balance the Load; found is a
      // local copy and outlasts it.
      item->Unload();
      if (kind == 0) continue;
      nSnapKind_ = kind;
      if (out) *out = found;
      return true;
    }
  }
  return false;
}
