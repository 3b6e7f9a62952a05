#include "engine/layers/LayerControl.h"

#include <mutex>
#include <vector>

#include "core/data/KyShapeMapAccess.h"
#include "engine/access/KyConnectionFactory.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/KyLayerLabelStore.h"
#include "engine/layers/KyLayerWatcher.h"
#include "engine/layers/KyRendererGate.h"

namespace {

bool IsReferenceLayer(const KyLayer* layer) {
  return layer->GetAccess() && IsReferenceConnection(layer->GetAccess()->GetConnection());
}

// False for the empty box and for any box with a side inverted or not a number.
bool HoldsAPoint(const KyFloatBox& box) { return box.xmin <= box.xmax && box.ymin <= box.ymax; }

}  // namespace

LayerControl::~LayerControl() { RemoveAll(); }

int LayerControl::AddLayer(const std::string& name, KyMapAccess* access) {
  if (!access) return -1;
  // One hold from the checks to the append: neither can the name be taken nor
  // a reference's layer be removed in between. A reference's layer still
  // listed under its name is the one it borrows from, since only the
  // connection worker adds layers and it made the reference just before.
  std::lock_guard lock(csLayers_);
  if (mapLayers_.count(name)) return -1;
  if (IsReferenceConnection(access->GetConnection()) &&
      !FindReferenceTargetLocked(GetReferencedLayerName(access->GetConnection())))
    return -1;
  KyLayer* layer = CreateLayer(name, access);
  if (!layer) return -1;
  PushBack(layer);
  mapLayers_.emplace(name, layer);
  return static_cast<int>(lstLayers_.size()) - 1;
}

KyLayer* LayerControl::FindLayer(const std::string& name) {
  std::lock_guard lock(csLayers_);
  const auto found = mapLayers_.find(name);
  return found == mapLayers_.end() ? nullptr : found->second;
}

bool LayerControl::HasLayer(const std::string& name) { return FindLayer(name) != nullptr; }

bool LayerControl::GetLayerName(int index, std::string* out) {
  if (!out) return false;
  std::lock_guard lock(csLayers_);
  if (index < 0 || index >= static_cast<int>(lstLayers_.size())) {
    out->clear();
    return false;
  }
  auto pos = lstLayers_.begin();
  std::advance(pos, index);
  *out = (*pos)->GetName();
  return true;
}

int LayerControl::GetCount() {
  std::lock_guard lock(csLayers_);
  return static_cast<int>(lstLayers_.size());
}

KyLayer* LayerControl::NextLayer(Iterator& it) {
  std::lock_guard lock(csLayers_);
  if (!it.bStarted_) {
    it.pos_ = lstLayers_.begin();
    it.bStarted_ = true;
  }
  if (it.pos_ == lstLayers_.end()) return nullptr;
  return *it.pos_++;
}

void LayerControl::GetFullExtent(KyFloatBox* out) {
  if (!out) return;
  SetEmptyBox(*out);
  std::lock_guard lock(csLayers_);
  for (const KyLayer* layer : lstLayers_) {
    if (layer->GetLayerType() == kKyLayerGraphic) continue;
    const KyFloatBox& box = *layer->GetExtent();
    if (HoldsAPoint(box)) WidenBox(*out, box);
  }
}

bool LayerControl::MoveLayer(const std::string& name, const std::string& destinationName, bool moveToBefore) {
  WaitForRenderer();
  std::lock_guard lock(csLayers_);
  const auto from = mapLayers_.find(name);
  const auto to = mapLayers_.find(destinationName);
  if (from == mapLayers_.end() || to == mapLayers_.end() || from->second == to->second) return false;
  KyLayer* layer = from->second;
  Unlink(layer);
  auto pos = FindLayerNode(to->second);
  if (!moveToBefore && pos != lstLayers_.end()) ++pos;
  InsertBefore(pos, layer);
  return true;
}

void LayerControl::RemoveLayer(const std::string& name) {
  WaitForRenderer();
  // The references to the layer, then the layer, taken out of the list in one
  // hold, so that no reference can be appended after the search for them.
  std::vector<KyLayer*> doomed;
  {
    std::lock_guard lock(csLayers_);
    const auto found = mapLayers_.find(name);
    if (found == mapLayers_.end()) return;
    KyLayer* layer = found->second;
    if (!IsReferenceLayer(layer)) {
      KyObjectSet* set = layer->GetAccess() ? layer->GetAccess()->GetObjectSet() : nullptr;
      for (KyLayer* other : lstLayers_) {
        if (other == layer || !IsReferenceLayer(other)) continue;
        // Its own name says which layer it borrows from; the shared set says
        // the same for every reference whose layer has a set.
        if (GetReferencedLayerName(other->GetAccess()->GetConnection()) == name ||
            (set && other->GetAccess()->GetObjectSet() == set))
          doomed.push_back(other);
      }
    }
    doomed.push_back(layer);
    for (KyLayer* d : doomed) {
      Unlink(d);
      mapLayers_.erase(d->GetName());
    }
  }
  for (KyLayer* d : doomed) {
    if (pLabelControl_) pLabelControl_->RemoveLabelsOfLayer(d);
    if (pLayerWatcher_) pLayerWatcher_->LayerRemoved(d);
    delete d;
  }
}

void LayerControl::NotifyDataReplaced(const KyLayer* layer) {
  if (pLayerWatcher_ && layer) pLayerWatcher_->LayerDataReplaced(layer);
}

void LayerControl::RemoveAll() {
  LayerList doomed;
  {
    std::lock_guard lock(csLayers_);
    doomed.swap(lstLayers_);
    mapLayers_.clear();
  }
  // References never outlive the layers they borrow from, even for a moment.
  doomed.sort([](const KyLayer* a, const KyLayer* b) { return IsReferenceLayer(a) && !IsReferenceLayer(b); });
  for (KyLayer* layer : doomed) {
    if (pLayerWatcher_) pLayerWatcher_->LayerRemoved(layer);
    delete layer;
  }
}

void LayerControl::RemoveAllLayers() {
  WaitForRenderer();
  if (pLabelControl_) pLabelControl_->RemoveAllLabels();
  RemoveAll();
}

KyShapeMapAccess* LayerControl::FindReferenceTarget(const std::string& name) {
  std::lock_guard lock(csLayers_);
  return FindReferenceTargetLocked(name);
}

KyShapeMapAccess* LayerControl::FindReferenceTargetLocked(const std::string& name) {
  const auto found = mapLayers_.find(name);
  if (found == mapLayers_.end()) return nullptr;
  KyMapAccess* access = found->second->GetAccess();
  // Only vector data can be shown through a shape layer: the reference
  // forwards attribute-table calls, which no other kind of access has.
  if (!access || IsReferenceConnection(access->GetConnection()) || access->GetAccessKind() != kKyAccessVector)
    return nullptr;
  return dynamic_cast<KyShapeMapAccess*>(access);
}

LayerControl::LayerList::iterator LayerControl::FindLayerNode(KyLayer* layer) {
  for (auto pos = lstLayers_.begin(); pos != lstLayers_.end(); ++pos)
    if (*pos == layer) return pos;
  return lstLayers_.end();
}

void LayerControl::Unlink(KyLayer* layer) { lstLayers_.remove(layer); }

void LayerControl::InsertBefore(LayerList::iterator pos, KyLayer* layer) { lstLayers_.insert(pos, layer); }

void LayerControl::PushBack(KyLayer* layer) { lstLayers_.push_back(layer); }

void LayerControl::WaitForRenderer() {
  if (pRendererControl_) pRendererControl_->WaitForIdle(true);
}
