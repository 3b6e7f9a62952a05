#include "core/types/KyObjectSet.h"

KyObjectSet::KyObjectSet(std::uint32_t contentKind) : box_(MakeEmptyBox()), nContentKind_(contentKind) {}

KyObjectSet::KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box) : box_(box), nContentKind_(contentKind) {}

KyObjectSet::~KyObjectSet() { Clear(); }

std::size_t KyObjectSet::LowerBound(std::uint32_t id) const {
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (items_[mid]->GetId() < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool KyObjectSet::Add(KyMapItem* item, bool widen) {
  if (!item) return false;
  const std::uint32_t id = item->GetId();
  // Sources file their records in id order: then the place is the end.
  std::size_t at = items_.size();
  if (!items_.empty() && items_.back()->GetId() >= id) {
    at = LowerBound(id);
    if (items_[at]->GetId() == id) return false;
  }
  // The slot first, so that a failed allocation leaves the item with the caller.
  items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(at));
  items_[at].reset(item);
  if (widen) WidenBox(box_, *item->GetExtent());
  return true;
}

bool KyObjectSet::Add(std::unique_ptr<KyMapItem> item, bool widen) {
  if (!Add(item.get(), widen)) return false;
  item.release();
  return true;
}

void KyObjectSet::Remove(std::uint32_t id) {
  const std::size_t at = LowerBound(id);
  if (at < items_.size() && items_[at]->GetId() == id) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

KyMapItem* KyObjectSet::Find(std::uint32_t id) const {
  const std::size_t at = LowerBound(id);
  return at < items_.size() && items_[at]->GetId() == id ? items_[at].get() : nullptr;
}

void KyObjectSet::Clear() { items_.clear(); }

void KyObjectSet::UpdateExtent() {
  SetEmptyBox(box_);
  for (const auto& item : items_)
    if (!item->IsDeleted()) WidenBox(box_, *item->GetExtent());
}

KyMapItem* KyObjectSet::Next(Iterator& it) const {
  const std::size_t n = items_.size();
  while (it < n) {
    KyMapItem* item = items_[it++].get();
    if (!item->IsDeleted()) return item;
  }
  return nullptr;
}
