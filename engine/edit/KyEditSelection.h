// The selected rows of the edit target layer, by FID in ascending order, with
// each row's bounds and anchor point kept so that the selection can be hit,
// dragged and drawn without touching the data. Changed by the edit
// controller on the window thread under its lock; drawn by the renderer's
// present under the same lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/types/KyPoint2D.h"
#include "engine/edit/KySelectedRow.h"

class KyDrawingSurface;
class KySymbolSet;
class KyViewTransform;

class KyEditSelection {
 public:
  using Iterator = std::map<std::int32_t, KySelectedRow>::const_iterator;

  // A hollow frame (black, alpha 50, 5 pixels, round caps) and a grey anchor cross.
  KyEditSelection();
  ~KyEditSelection();
  KyEditSelection(const KyEditSelection&) = delete;
  KyEditSelection& operator=(const KyEditSelection&) = delete;

  void First(Iterator* it) const { *it = mapRows_.begin(); }
  bool Next(Iterator* it, std::int32_t* fid) const;
  // Inserts the row, or replaces the bounds and anchor of a selected one.
  void Add(std::int32_t fid, const KyFloatBox* bounds, const KyPoint2D* anchor);
  void Remove(std::int32_t fid) { mapRows_.erase(fid); }
  void Clear() { mapRows_.clear(); }
  bool Contains(std::int32_t fid) const { return mapRows_.count(fid) != 0; }
  std::size_t GetCount() const { return mapRows_.size(); }
  // The smallest selected FID; -1 for an empty selection.
  std::int32_t GetFirstFid() const;
  const KySelectedRow* Find(std::int32_t fid) const;

  // Does (x, y) lie strictly within a selected row's bounds widened by 4
  // pixels (in map units along x)?
  bool HitTest(double x, double y, const KyViewTransform* view) const;
  // Moves every row's bounds and anchor.
  void Offset(double dx, double dy);
  // With more than one row selected: each row's frame and anchor cross.
  void Draw(KyDrawingSurface* surface, const KyViewTransform* view, const bool* pAbort) const;

 private:
  std::unique_ptr<KySymbolSet> pFrameSymbols_;
  std::unique_ptr<KySymbolSet> pAnchorSymbols_;
  std::map<std::int32_t, KySelectedRow> mapRows_;
};
