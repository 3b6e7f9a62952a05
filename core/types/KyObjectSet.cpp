/*
 * Files members as 32-bit slots in an array sorted by id, which lookups search by halving. Add
 * first finds a place in owned_ and then files the slot through File, which refuses a duplicate
 * id. Destroy undoes either kind of slot, and the index of a removed owned member is reused by a
 * later Add.
 */
#include "core/types/KyObjectSet.h"

KyObjectSet::KyObjectSet(std::uint32_t contentKind) : box_(MakeEmptyBox()), nContentKind_(contentKind) {}

KyObjectSet::KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box) : box_(box), nContentKind_(contentKind) {}

KyObjectSet::~KyObjectSet() { Clear(); }

// With ids 3, 5, 9 and id 7: mid 1 holds 5, so lo becomes 2; mid 2 holds 9, so hi becomes 2, the
// result. Past the last id it returns the member count, which callers must check before reading.
std::size_t KyObjectSet::LowerBound(std::uint32_t id) const {
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Get(items_[mid])->GetId() < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void KyObjectSet::Destroy(std::uint32_t slot) {
  KyMapItem* item = Get(slot);
  if ((slot & 1) != 0) {
    item->~KyMapItem();
    return;
  }
  owned_[slot >> 1] = nullptr;
  freeOwned_.push_back(slot >> 1);  // has room: see Add
  delete item;
}

bool KyObjectSet::Add(KyMapItem* item, bool widen) {
  if (!item) return false;
  // The place first, so that a failed allocation leaves the item with the
  // caller; the free list always has room for every index of owned_.
  std::uint32_t index;
  if (!freeOwned_.empty()) {
    index = freeOwned_.back();
    freeOwned_.pop_back();
  } else {
    // A slot is the index shifted left by one, so an index has to fit in 31 bits.
    if (owned_.size() >= (std::size_t{1} << 31)) return false;
    // Reserved now so that giving an index back, in Destroy or in the handler below, needs no
    // allocation that could fail.
    freeOwned_.reserve(owned_.size() + 1);
    owned_.push_back(nullptr);
    index = static_cast<std::uint32_t>(owned_.size() - 1);
  }
  owned_[index] = item;
  bool filed = false;
  try {
    filed = File(item, index << 1, widen);
  } catch (...) {
    owned_[index] = nullptr;
    freeOwned_.push_back(index);
    throw;
  }
  if (!filed) {
    owned_[index] = nullptr;
    freeOwned_.push_back(index);
  }
  return filed;
}

bool KyObjectSet::File(KyMapItem* item, std::uint32_t slot, bool widen) {
  const std::uint32_t id = item->GetId();
  // Sources file their records in id order: then the place is the end.
  std::size_t at = items_.size();
  // The last id is not below id here, so LowerBound finds a member and items_[at] is valid.
  if (!items_.empty() && Get(items_.back())->GetId() >= id) {
    at = LowerBound(id);
    if (Get(items_[at])->GetId() == id) return false;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), slot);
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
  if (at >= items_.size() || Get(items_[at])->GetId() != id) return;
  const std::uint32_t slot = items_[at];
  // Taken out of the array before it is destroyed, because every search reads ids through the
  // slots. The box keeps its size until UpdateExtent.
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  Destroy(slot);
}

KyMapItem* KyObjectSet::Find(std::uint32_t id) const {
  const std::size_t at = LowerBound(id);
  return at < items_.size() && Get(items_[at])->GetId() == id ? Get(items_[at]) : nullptr;
}

void KyObjectSet::Clear() {
  std::vector<std::uint32_t> items;
  items.swap(items_);
  for (std::uint32_t slot : items)
    if ((slot & 1) == 0 || bCarvedNeedDestroy_) Destroy(slot);
  owned_.clear();
  freeOwned_.clear();
  // Freed last: members carved from the blocks have their destructors run in that memory.
  blocks_.Free();
  bCarvedNeedDestroy_ = false;
}

void KyObjectSet::UpdateExtent() {
  SetEmptyBox(box_);
  for (std::uint32_t slot : items_)
    if (const KyMapItem* item = Get(slot); !item->IsDeleted()) WidenBox(box_, *item->GetExtent());
}
