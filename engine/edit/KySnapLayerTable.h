// The layers whose vertices or edges attract the mouse while editing, by
// layer name, and the search for the point to snap to. Window thread only;
// the search reads layer data and must not run while a redraw does.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/types/KyPoint2D.h"
#include "engine/edit/KySnapLayerEntry.h"

class KyLayer;
class KyViewTransform;

class KySnapLayerTable {
 public:
  // What the last search found.
  enum SnapKind : std::int32_t { kNone = 0, kVertex = 1, kEdge = 2 };

  void SetView(KyViewTransform* view) { pView_ = view; }

  // False when the name is listed or the layer is neither a shape nor a
  // graphic layer; otherwise listed with vertex snapping on, edge off.
  bool AddSnapLayer(KyLayer* layer);
  void RemoveSnapLayer(KyLayer* layer);
  void RemoveAllSnapLayers() { mapEntries_.clear(); }
  // Drops the entry that refers to layer (a layer leaving the layer list).
  void ForgetLayer(const KyLayer* layer);
  bool IsSnapLayer(const std::string& name) const { return mapEntries_.count(name) != 0; }
  bool IsEmpty() const { return mapEntries_.empty(); }
  void SetVertexSnapEnable(const std::string& name, bool on);
  void SetEdgeSnapEnable(const std::string& name, bool on);
  bool IsVertexSnapEnable(const std::string& name) const;
  bool IsEdgeSnapEnable(const std::string& name) const;

  // The first vertex (or, where edge snapping is on and no vertex is near, a
  // foot point on an edge) of the listed layers in name order, records in id
  // order, within the records' own pixel tolerances of (x, y).
  bool FindSnapPoint(double x, double y, KyPoint2D* out);
  std::int32_t GetSnapKind() const { return nSnapKind_; }

 private:
  std::map<std::string, KySnapLayerEntry> mapEntries_;  // byte-wise name order
  std::int32_t nSnapKind_ = kNone;
  KyViewTransform* pView_ = nullptr;  // the renderer's view, not owned
};
