// A colour ramp that turns grid cells into colours, for a grid layer's drawing
// and its cached bitmap.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

class KyGrid;
namespace Gdiplus {
class Bitmap;
}

class KyColorTable {
 public:
  virtual ~KyColorTable() = default;
  KyColorTable(const KyColorTable&) = delete;
  KyColorTable& operator=(const KyColorTable&) = delete;

  // Removes every colour.
  virtual void Clear() = 0;
  // Appends one colour at the high end of the ramp.
  virtual void AddColor(BYTE alpha, BYTE red, BYTE green, BYTE blue) = 0;
  virtual int GetCount() const = 0;
  // A new bitmap of the whole grid (one pixel per cell), owned by the caller.
  virtual Gdiplus::Bitmap* CreateBitmap(const KyGrid* grid) const = 0;
  // The colour of the cell at row (from the south) and column; false, argb
  // untouched, when the cell has no colour.
  virtual bool GetColorForValue(const KyGrid* grid, int row, int column, Gdiplus::ARGB* argb) const = 0;

 protected:
  KyColorTable() = default;
};
