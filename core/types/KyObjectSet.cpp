#include "core/types/KyObjectSet.h"

KyObjectSet::KyObjectSet(std::uint32_t contentKind) : box_(MakeEmptyBox()), nContentKind_(contentKind) {}

KyObjectSet::KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box) : box_(box), nContentKind_(contentKind) {}

KyObjectSet::~KyObjectSet() { Clear(); }

std::size_t KyObjectSet::LowerBound(std::uint32_t id) const {
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (items_[mid].Get()->GetId() < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void KyObjectSet::Slot::Destroy() {
  KyMapItem* item = Get();
  if (!item) return;
  if (bits_ & 1)
    item->~KyMapItem();
  else
    delete item;
  bits_ = 0;
}

bool KyObjectSet::Add(KyMapItem* item, bool widen) { return item && File(item, false, widen); }

bool KyObjectSet::File(KyMapItem* item, bool carved, bool widen) {
  const std::uint32_t id = item->GetId();
  // Sources file their records in id order: then the place is the end.
  std::size_t at = items_.size();
  if (!items_.empty() && items_.back().Get()->GetId() >= id) {
    at = LowerBound(id);
    if (items_[at].Get()->GetId() == id) return false;
  }
  // The array grows before the slot is made: a failed allocation leaves
  // the item with the caller.
  items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(at), item, carved);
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
  if (at < items_.size() && items_[at].Get()->GetId() == id) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

KyMapItem* KyObjectSet::Find(std::uint32_t id) const {
  const std::size_t at = LowerBound(id);
  return at < items_.size() && items_[at].Get()->GetId() == id ? items_[at].Get() : nullptr;
}

void KyObjectSet::Clear() {
  items_.clear();
  blocks_.Free();
}

void KyObjectSet::UpdateExtent() {
  SetEmptyBox(box_);
  for (const Slot& slot : items_)
    if (!slot.Get()->IsDeleted()) WidenBox(box_, *slot.Get()->GetExtent());
}
