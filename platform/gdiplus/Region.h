// An area for Graphics::FillRegion and the result of MeasureCharacterRanges:
// whole pixels taken from a GDI region (FromHRGN), a path with its fill mode
// (rectangles, paths), or, as made by the default constructor, the infinite
// region. Regions fill without anti-aliasing.
#pragma once

#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"

struct KyRegionSpans;

namespace Gdiplus {

class Graphics;
class GraphicsPath;

class Region {
 public:
  Region();  // infinite
  explicit Region(const RectF& rect);
  explicit Region(const Rect& rect);
  explicit Region(const GraphicsPath* path);
  // A copy of a GDI region's pixels (status InvalidParameter when hrgn is none).
  explicit Region(HRGN hrgn);
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  // A copy of the GDI region's pixels; null when hrgn is not a region.
  static Region* FromHRGN(HRGN hrgn);
  Region* Clone() const;
  Status MakeEmpty();
  Status MakeInfinite();
  Status Union(const RectF& rect);
  Status GetBounds(RectF* bounds, const Graphics* g) const;
  Status GetBounds(Rect* bounds, const Graphics* g) const;
  BOOL IsEmpty(const Graphics* g) const;
  Status GetLastStatus() const;

  // For the drawing code: the pixel form (null for path regions) or the path.
  const KyRegionSpans* Spans() const { return pSpans_.get(); }
  const GraphicsPath* Path() const { return pPath_.get(); }
  bool IsInfinite() const { return bInfinite_; }

 private:
  Status SetStatus(Status s) const;

  std::unique_ptr<KyRegionSpans> pSpans_;
  std::unique_ptr<GraphicsPath> pPath_;
  bool bInfinite_ = false;
  mutable Status lastResult_ = Ok;
};

}  // namespace Gdiplus
