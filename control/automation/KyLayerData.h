// What the table wrappers hold of a shape layer's data: the layer (found
// again at every call, so a wrapper kept after its layer was removed finds
// nothing) and the renderer, which must not be drawing while the window
// thread reads or changes the records and rows a draw also reads.
#pragma once

#include "control/automation/KyLayerRef.h"

class KyAttributeTable;
class KyObjectSet;
class KyShapeMapAccess;
class RendererControl;

class KyLayerData {
 public:
  KyLayerData() = default;
  KyLayerData(const KyLayerRef& layer, RendererControl* renderer) : layer_(layer), pRendererControl_(renderer) {}

  // Null when the layer is gone, none was attached, or it has no such part.
  KyShapeMapAccess* GetAccess() const;
  KyAttributeTable* GetTable() const;
  KyObjectSet* GetObjects() const;
  // Returns once no draw runs (a running one is let finish); none starts
  // until the window thread asks for one.
  void Settle() const;

 private:
  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
