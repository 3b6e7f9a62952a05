// One snap layer: the layer (not owned) and what of it attracts the mouse.
#pragma once

class KyLayer;

struct KySnapLayerEntry {
  KyLayer* pLayer = nullptr;
  bool bVertexSnap_ = true;
  bool bEdgeSnap_ = false;
};
