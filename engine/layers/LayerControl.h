// The map's layers in drawing order (the first is drawn first, at the bottom)
// and by name (byte-wise, so case-sensitive). The list owns the layers and,
// through them, their accesses. A "ref://" layer borrows the access of the
// layer it names, so a layer always goes after the references to it.
//
// Threads: the connection worker adds (AddLayer) and reads the extent; the
// rendering thread walks with NextLayer; everything else runs on the window
// thread. csLayers_ is held for each lookup, each step of a walk and each
// change of the list and map, and for the whole of AddLayer and
// GetFullExtent, never while the renderer or the label manager is called or
// a layer is deleted. A layer is deleted, and the order changes, only after
// the renderer has gone idle, and only once the layer is out of the list, so
// no reader under the lock ever meets a deleted layer.
#pragma once

#include <list>
#include <map>
#include <string>

#include "core/types/KyFloatBox.h"
#include "core/util/KyCriticalSection.h"

class KyLayer;
class KyLayerLabelStore;
class KyMapAccess;
class KyRendererGate;
class KyShapeMapAccess;

class KyLayerWatcher;

class LayerControl {
 public:
  using LayerList = std::list<KyLayer*>;

  // A position in drawing order; a new one starts at the first layer.
  class Iterator {
    friend class LayerControl;
    LayerList::iterator pos_;
    bool bStarted_ = false;
  };

  LayerControl() = default;
  // Deletes every layer; labels are not touched.
  ~LayerControl();
  LayerControl(const LayerControl&) = delete;
  LayerControl& operator=(const LayerControl&) = delete;

  // The control's label manager and renderer, not owned; null leaves the
  // matching step out.
  void SetLabelControl(KyLayerLabelStore* labels) { pLabelControl_ = labels; }
  void SetRendererControl(KyRendererGate* renderer) { pRendererControl_ = renderer; }
  // Hears of every layer before it is deleted; null: nobody.
  void SetLayerWatcher(KyLayerWatcher* watcher) { pLayerWatcher_ = watcher; }
  // The layer's source was read anew: tells the watcher.
  void NotifyDataReplaced(const KyLayer* layer);

  // Makes the layer over access (CreateLayer) and appends it: its index in
  // drawing order, or -1 with access still the caller's when the name is
  // held, no layer class fits, or access is a reference whose layer has been
  // removed since the reference was made.
  int AddLayer(const std::string& name, KyMapAccess* access);
  // Null when absent.
  KyLayer* FindLayer(const std::string& name);
  bool HasLayer(const std::string& name);
  // The index-th name in drawing order; out of range: out empty, false.
  bool GetLayerName(int index, std::string* out);
  int GetCount();
  // The layer at it, advancing it; null at the end. A layer appended during
  // a walk may or may not be met.
  KyLayer* NextLayer(Iterator& it);

  // The union of the extents of every layer but graphic ones; the empty box
  // when there is none. An extent that holds no point (the empty box, or one
  // whose minimum lies above its maximum) is left out; a zero-width or
  // zero-height extent (a single point) is a real one and counts as it is.
  void GetFullExtent(KyFloatBox* out);

  // Moves name just beneath (moveToBefore) or just above destinationName.
  // False when either is absent or both are one layer. Makes the renderer
  // idle first; nothing is redrawn.
  bool MoveLayer(const std::string& name, const std::string& destinationName, bool moveToBefore);
  // Removes the layer with its labels, after the "ref://" layers that refer
  // to it; nothing when absent. Makes the renderer idle first; nothing is
  // redrawn.
  void RemoveLayer(const std::string& name);
  // Deletes every layer (references first) and empties the list.
  void RemoveAll();
  // Makes the renderer idle, drops every label, then RemoveAll.
  void RemoveAllLayers();

  // The access a new "ref://name" may borrow: that of the layer name when
  // the layer exists and holds vector data of its own (not a reference);
  // otherwise null. Valid as long as the layer stays listed; AddLayer checks
  // again that it does.
  KyShapeMapAccess* FindReferenceTarget(const std::string& name);

 private:
  LayerList::iterator FindLayerNode(KyLayer* layer);
  void Unlink(KyLayer* layer);
  void InsertBefore(LayerList::iterator pos, KyLayer* layer);
  void PushBack(KyLayer* layer);
  // The access of the layer name when it may be referred to; under csLayers_.
  KyShapeMapAccess* FindReferenceTargetLocked(const std::string& name);
  void WaitForRenderer();

  LayerList lstLayers_;                         // drawing order; owns the layers
  std::map<std::string, KyLayer*> mapLayers_;   // by name; the same layers
  KyLayerLabelStore* pLabelControl_ = nullptr;  // not owned
  KyRendererGate* pRendererControl_ = nullptr;  // not owned; only waited for
  KyLayerWatcher* pLayerWatcher_ = nullptr;     // not owned
  KyCriticalSection csLayers_;                  // guards the list and the map
};
