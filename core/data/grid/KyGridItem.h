// The one record of a grid source (id 0): it owns the grid and stands for it
// in the source's object set.
#pragma once

#include <memory>

#include "core/data/grid/KyGrid.h"
#include "core/types/KyMapItem.h"

class KyGridItem : public KyMapItem {
 public:
  // Takes the grid.
  KyGridItem(std::unique_ptr<KyGrid> grid, double nullValue)
      : KyMapItem(0), pGrid_(std::move(grid)), dNullValue_(nullValue) {}

  // The grid's box.
  const KyFloatBox* GetExtent() const override { return &pGrid_->GetBox(); }
  bool Load() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }
  // Inside the grid's box, borders included.
  bool HitTest(double x, double y, const KyViewTransform& view, KyClipper& scratch) override;

  KyGrid* GetGrid() const { return pGrid_.get(); }
  // The grid's current kind (3 as made; 4 after SetValuesByDoubleArray).
  std::int32_t GetCellKind() const { return pGrid_->GetCellKind(); }
  double GetNullValue() const { return dNullValue_; }

 private:
  std::unique_ptr<KyGrid> pGrid_;  // never null
  double dNullValue_;
};
