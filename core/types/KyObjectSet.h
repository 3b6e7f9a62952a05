// The records of one data source keyed by id, with the extent of what it holds
// and a content kind. The set owns its members. Members marked deleted stay
// members (Find, GetCount see them); only the walk and UpdateExtent skip them.
// No lock of its own: the engine orders changes against draws.
//
// The members are held in one array sorted by id: a layer holds one member per
// feature, and a tree node per member cost more memory than the feature's
// record, and more time to walk than reading it. Sources file their records in
// id order, so Add appends; an id below the last is inserted in place. A
// member's id must not change while it is filed.
//
// A source that files many records of one kind makes them in the set's own
// blocks (Emplace, see KyRecordBlocks): they are destroyed in place, and
// their memory goes with the set (or Clear) in a few large pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>


#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyRecordBlocks.h"

// What an object set holds. These are not access kinds (KyAccessKind).
enum KyContentKind : std::uint32_t {
  kKyContentPoint = 0,
  kKyContentPolyline = 1,
  kKyContentPolygon = 2,
  kKyContentGraphic = 3,
  kKyContentChart = 4,
  kKyContentGrid = 5,
  kKyContentRaster = 6,
  kKyContentMultiPoint = 10,
};

class KyObjectSet {
 public:
  // A position in id order, set by First and moved on by Next. Adding or
  // removing members during a walk may make it visit one twice or miss one.
  using Iterator = std::size_t;

  explicit KyObjectSet(std::uint32_t contentKind);
  KyObjectSet(std::uint32_t contentKind, const KyFloatBox& box);
  virtual ~KyObjectSet();
  KyObjectSet(const KyObjectSet&) = delete;
  KyObjectSet& operator=(const KyObjectSet&) = delete;

  std::uint32_t GetContentKind() const { return nContentKind_; }
  const KyFloatBox& GetBox() const { return box_; }
  void SetBox(const KyFloatBox& box) { box_ = box; }

  // Takes the item unless its id is present: then false, and the caller
  // still owns it. widen: widen the box by the item's extent.
  bool Add(KyMapItem* item, bool widen);
  // Same, for callers holding a unique_ptr: on refusal the item is destroyed.
  bool Add(std::unique_ptr<KyMapItem> item, bool widen);
  // Makes a T from args in the set's blocks and files it as Add does; null,
  // nothing filed, when its id is present or memory runs out. A kind whose
  // destructor does nothing says so with a member
  //   static constexpr bool kNothingToDestroy = true;
  // and the set then skips its members when it is cleared or goes (a layer
  // of half a million records would walk them all only to return).
  template <class T, class... Args>
  T* Emplace(bool widen, Args&&... args);
  // Room for count members in all, so that filing them does not grow the
  // member array step by step.
  void Reserve(std::uint32_t count) { items_.reserve(count); }
  // The blocks Emplace carves from; their context is the source's to set.
  KyRecordBlocks& GetRecordBlocks() { return blocks_; }
  const KyRecordBlocks& GetRecordBlocks() const { return blocks_; }
  void Remove(std::uint32_t id);
  KyMapItem* Find(std::uint32_t id) const;
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(items_.size()); }
  // Destroys every member and frees the blocks; the box is left as it was.
  void Clear();
  void UpdateExtent();

  void First(Iterator& it) const { it = 0; }
  // The next live member in id order, null at the end.
  KyMapItem* Next(Iterator& it) const {
    const std::size_t n = items_.size();
    while (it < n) {
      KyMapItem* item = Get(items_[it++]);
      if (!item->IsDeleted()) return item;
    }
    return nullptr;
  }

 private:
  // A member is filed as 32 bits rather than a pointer: a layer's set holds
  // one per feature. Odd: (reference << 1) | 1 of a member made in the
  // set's blocks, destroyed in place. Even: (index << 1) into owned_ of a
  // member taken by Add, deleted when it goes.
  KyMapItem* Get(std::uint32_t slot) const {
    return (slot & 1) != 0 ? static_cast<KyMapItem*>(blocks_.At(slot >> 1)) : owned_[slot >> 1];
  }
  void Destroy(std::uint32_t slot);
  // The position of the first member whose id is not below id.
  std::size_t LowerBound(std::uint32_t id) const;
  // Files item under slot unless its id is present.
  bool File(KyMapItem* item, std::uint32_t slot, bool widen);

  KyFloatBox box_;
  std::uint32_t nContentKind_;
  KyRecordBlocks blocks_;                // members made by Emplace live here
  bool bCarvedNeedDestroy_ = false;      // some member made by Emplace has a destructor to run
  std::vector<KyMapItem*> owned_;        // members taken by Add; null where one was removed
  std::vector<std::uint32_t> freeOwned_;  // indexes of the nulls in owned_
  std::vector<std::uint32_t> items_;     // ascending ids, no two alike
};

template <class T, class... Args>
T* KyObjectSet::Emplace(bool widen, Args&&... args) {
  static_assert(alignof(T) <= 16 && sizeof(T) <= KyRecordBlocks::kMaxRecordBytes);
  std::uint32_t ref = 0;
  void* at = blocks_.Allocate(sizeof(T), &ref);
  if (!at) return nullptr;
  T* item = ::new (at) T(std::forward<Args>(args)...);
  if constexpr (!requires { requires T::kNothingToDestroy; }) bCarvedNeedDestroy_ = true;
  try {
    if (File(item, ref << 1 | 1, widen)) return item;
  } catch (const std::bad_alloc&) {
  }
  item->~T();
  return nullptr;
}
