// The records of one data source keyed by id, with the extent of what it holds
// and a content kind. The set owns its members. Members marked deleted stay
// members (Find, GetCount see them); only the walk and UpdateExtent skip them.
// No lock of its own: the engine orders changes against draws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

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
  using Map = std::map<std::uint32_t, std::unique_ptr<KyMapItem>>;
  using Iterator = Map::const_iterator;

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

  void First(Iterator& it) const { it = items_.begin(); }
  // The next live member in id order, null at the end.
  KyMapItem* Next(Iterator& it) const;

 private:
  KyFloatBox box_;
  std::uint32_t nContentKind_;
  Map items_;
};
