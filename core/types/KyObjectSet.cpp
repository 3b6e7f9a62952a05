#include "core/types/KyObjectSet.h"

KyObjectSet::KyObjectSet(std::uint32_t contentKind) : box_(MakeEmptyBox()), nContentKind_(contentKind) {}

KyObjectSet::KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box) : box_(box), nContentKind_(contentKind) {}

KyObjectSet::~KyObjectSet() { Clear(); }

bool KyObjectSet::Add(KyMapItem* item, bool widen) {
  if (!item || items_.count(item->GetId())) return false;
  if (widen) WidenBox(box_, *item->GetExtent());
  items_.emplace(item->GetId(), std::unique_ptr<KyMapItem>(item));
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
