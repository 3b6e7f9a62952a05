// The grid layer's colour ramp: colours in ramp order, lowest values first,
// spread evenly over the grid's value range as last computed (its minimum
// and maximum), n colours cutting [min, max] into n equal bands.
//
// Cells outside the recorded range (set after the last minimum and maximum
// scan) take the nearest end colour; a grid whose minimum equals its maximum
// shows every non-null cell in the lowest colour; a ramp without colours, a
// null cell and a value that is not a number give no colour.
//
// No lock: Clear and AddColor reallocate what a draw reads, so they run only
// while no draw runs (the renderer's view guard).
#pragma once

#include <vector>

#include "engine/drawers/KyColorTable.h"

class KyGridCellColorTable : public KyColorTable {
 public:
  // The default ramp: 18 opaque greys from dark (low values) to light.
  KyGridCellColorTable();

  void Clear() override { vecColors_.clear(); }
  void AddColor(BYTE alpha, BYTE red, BYTE green, BYTE blue) override;
  int GetCount() const override { return static_cast<int>(vecColors_.size()); }
  // columns x rows pixels, 32 bits with alpha; null cells stay transparent.
  // Row r of the grid lands on pixel row rows - 1 - r (north at the top).
  // Null when the bitmap cannot be made.
  Gdiplus::Bitmap* CreateBitmap(const KyGrid* grid) const override;
  bool GetColorForValue(const KyGrid* grid, int row, int column, Gdiplus::ARGB* argb) const override;

  // The colour of value v of a grid whose range is [min, max] and whose null
  // value is null (the rule of GetColorForValue).
  bool ColorOf(double v, double min, double max, double null, Gdiplus::ARGB* argb) const;

  const std::vector<Gdiplus::ARGB>& GetColors() const { return vecColors_; }

 private:
  std::vector<Gdiplus::ARGB> vecColors_;  // 0xAARRGGBB
};
