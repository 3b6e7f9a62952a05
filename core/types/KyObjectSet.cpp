#include "core/types/KyObjectSet.h"

KyObjectSet::KyObjectSet(std::uint32_t contentKind) : box_(MakeEmptyBox()), nContentKind_(contentKind) {}

KyObjectSet::KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box) : box_(box), nContentKind_(contentKind) {}

KyObjectSet::~KyObjectSet() { Clear(); }

bool KyObjectSet::Add(KyMapItem* item, bool widen) {
  if (!item) return false;
  // Sources file their records in id order: then the place is the end, found
  // without walking the tree (opening a layer of 500,000 points walks it
  // otherwise twice per record).
  const std::uint32_t id = item->GetId();
  const auto at = items_.empty() || items_.rbegin()->first < id ? items_.end() : items_.lower_bound(id);
  if (at != items_.end() && at->first == id) return false;
  if (widen) WidenBox(box_, *item->GetExtent());
  items_.emplace_hint(at, id, std::unique_ptr<KyMapItem>(item));
  return true;
}

bool KyObjectSet::Add(std::unique_ptr<KyMapItem> item, bool widen) {
  if (!Add(item.get(), widen)) return false;
  item.release();
  return true;
}

void KyObjectSet::Remove(std::uint32_t id) { items_.erase(id); }

KyMapItem* KyObjectSet::Find(std::uint32_t id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

void KyObjectSet::Clear() { items_.clear(); }

void KyObjectSet::UpdateExtent() {
  SetEmptyBox(box_);
  for (const auto& [id, item] : items_)
    if (!item->IsDeleted()) WidenBox(box_, *item->GetExtent());
}

KyMapItem* KyObjectSet::Next(Iterator& it) const {
  while (it != items_.end() && it->second->IsDeleted()) ++it;
  if (it == items_.end()) return nullptr;
  KyMapItem* item = it->second.get();
  ++it;
  return item;
}
