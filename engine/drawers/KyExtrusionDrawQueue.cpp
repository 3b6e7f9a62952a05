/*
 * Keeps the queued blocks in a sorted multimap that owns them; walking it with Begin and Next
 * removes nothing.
 */
#include "engine/drawers/KyExtrusionDrawQueue.h"

#include "core/types/KyMapItem.h"

KyExtrusionDrawQueue::~KyExtrusionDrawQueue() { Clear(); }

// The caller gives up the record here and must not use it afterwards, since it may already be
// deleted.
void KyExtrusionDrawQueue::Insert(KyExtrusionRecord* record) {
  if (!record) return;
  if (!record->feature) {
    delete record;
    return;
  }
  // A multimap inserts after the records with an equal key.
  mapRecords_.emplace(record->feature->GetExtent()->ymin, record);
}

KyExtrusionRecord* KyExtrusionDrawQueue::Next(Iterator& it) const {
  if (it == mapRecords_.end()) return nullptr;
  return (it++)->second;
}

// Invalidates every iterator and record pointer handed out before.
void KyExtrusionDrawQueue::Clear() {
  for (auto& entry : mapRecords_) delete entry.second;
  mapRecords_.clear();
}
