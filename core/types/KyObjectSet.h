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
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"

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
  void Remove(std::uint32_t id);
  KyMapItem* Find(std::uint32_t id) const;
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(items_.size()); }
  // Destroys every member; the box is left as it was.
  void Clear();
  void UpdateExtent();

  void First(Iterator& it) const { it = 0; }
  // The next live member in id order, null at the end.
  KyMapItem* Next(Iterator& it) const;

 private:
  // The position of the first member whose id is not below id.
  std::size_t LowerBound(std::uint32_t id) const;

  KyFloatBox box_;
  std::uint32_t nContentKind_;
  std::vector<std::unique_ptr<KyMapItem>> items_;  // ascending ids, no two alike
};
