// The engine element an element object stands for: its own (made by the
// constructor, deleted with the object) or a graphic layer's (attached by
// IGraphicLayer::GetElement). A layer's element may be removed, or its layer
// or control go, while the host keeps the object, so a borrowed element is
// found again in the layer at every call and given out only while the layer
// still holds that very element under its FID.
#pragma once

#include <cstdint>

#include "control/automation/KyLayerRef.h"
#include "control/automation/KyModelHolder.h"
#include "core/data/KyMapAccess.h"
#include "core/types/KyObjectSet.h"
#include "engine/render/RendererControl.h"

template <class Model>
class KyElementHold {
 public:
  // The kind's default element, id 0, owned.
  KyElementHold() : own_(new Model(0)) {}

  // Refers to the layer's element fid from now on (its own one is deleted).
  void Borrow(const KyLayerRef& layer, RendererControl* renderer, std::uint32_t fid, Model* element) {
    own_.Reset();
    layer_ = layer;
    pRendererControl_ = renderer;
    nFid_ = fid;
    pItem_ = element;
    pBorrowed_ = element;
    bBorrowed_ = true;
  }

  // The element, or null when a borrowed one is no longer in its layer.
  Model* Get() const {
    if (!bBorrowed_) return own_.Get();
    KyLayer* layer = layer_.Get();
    if (!layer || !layer->GetAccess()) return nullptr;
    KyObjectSet* set = layer->GetAccess()->GetObjectSet();
    const KyMapItem* item = set ? set->Find(nFid_) : nullptr;
    return item && item == pItem_ && !item->IsDeleted() ? pBorrowed_ : nullptr;
  }
  bool IsBorrowed() const { return bBorrowed_; }

  // Before changing a layer's element in place: the rendering thread must
  // not be reading it (a point list may move in memory). The change shows
  // at the next redraw.
  void Changing() const {
    if (bBorrowed_ && pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
  }

 private:
  KyModelHolder<Model> own_;
  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
  std::uint32_t nFid_ = 0;
  const KyMapItem* pItem_ = nullptr;  // compared only, never followed
  Model* pBorrowed_ = nullptr;        // followed only once found again
  bool bBorrowed_ = false;
};
