// The 3D pass's queue of blocks, northernmost first: ordered by the
// feature's box ymin, descending; blocks with equal ymin keep their order of
// insertion. Filled during a redraw by the 3D theme renderer, painted after
// the last layer and emptied at the start of the next redraw, all on the
// rendering thread. The records point into the layers' object sets, which
// change only while no draw runs.
#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "engine/drawers/KyExtrusionRecord.h"

class KyExtrusionDrawQueue {
 public:
  using Map = std::multimap<float, KyExtrusionRecord*, std::greater<float>>;
  using Iterator = Map::const_iterator;

  KyExtrusionDrawQueue() = default;
  ~KyExtrusionDrawQueue();  // deletes every record
  KyExtrusionDrawQueue(const KyExtrusionDrawQueue&) = delete;
  KyExtrusionDrawQueue& operator=(const KyExtrusionDrawQueue&) = delete;

  // Takes the record; one without a feature is deleted at once.
  void Insert(KyExtrusionRecord* record);
  void Begin(Iterator& it) const { it = mapRecords_.begin(); }
  // The record under it, advancing it; null at the end.
  KyExtrusionRecord* Next(Iterator& it) const;
  // Deletes every record; features and symbol sets are untouched.
  void Clear();
  std::size_t GetCount() const { return mapRecords_.size(); }

 private:
  Map mapRecords_;  // owned records by the feature's ymin
};
