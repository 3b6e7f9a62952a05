/*
 * Represents an area in one of four states: infinite, pixel spans, a path, or empty when none of
 * these is set. The constructors choose the state, and the queries test in that same order, ending
 * with empty. Union can extend the path and empty states only. Spans and paths are owned copies,
 * so a region does not depend on the object it was made from.
 */
#include "platform/gdiplus/Region.h"

#include <cmath>

#include "platform/gdi/KyGdiObject.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/KyLastStatus.h"

namespace Gdiplus {

namespace {
// GDI+ reports the infinite region with these bounds.
constexpr REAL kInfiniteOrigin = -4194304.0f;
// Twice the distance of the origin from zero, so the area reaches from -4194304 to 4194304.
constexpr REAL kInfiniteSize = 8388608.0f;
}  // namespace

Region::Region() : bInfinite_(true) {}

Region::Region(const RectF& rect) : pPath_(std::make_unique<GraphicsPath>(FillModeWinding)) {
  if (pPath_->AddRectangle(rect) != Ok) lastResult_ = InvalidParameter;
}

Region::Region(const Rect& rect) : Region(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height))) {}

Region::Region(const GraphicsPath* path) {
  if (!path) {
    // With neither form set and bInfinite_ false, a region built from a null path is empty, not
    // infinite.
    lastResult_ = InvalidParameter;
    return;
  }
  pPath_.reset(path->Clone());
}

Region::Region(HRGN hrgn) {
  KyGdiRegion* r = KyAsRegion(hrgn);
  if (!r) {
    lastResult_ = InvalidParameter;
    return;
  }
  pSpans_ = std::make_unique<KyRegionSpans>(r->spans);
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
Region::~Region() = default;

// Testing the handle first gives the caller null instead of an empty region with an error status.
Region* Region::FromHRGN(HRGN hrgn) { return KyAsRegion(hrgn) ? new Region(hrgn) : nullptr; }

Region* Region::Clone() const {
  auto* r = new Region;
  // The default constructor makes an infinite region, so the flag has to be overwritten.
  r->bInfinite_ = bInfinite_;
  if (pSpans_) r->pSpans_ = std::make_unique<KyRegionSpans>(*pSpans_);
  if (pPath_) r->pPath_.reset(pPath_->Clone());
  return r;
}

Status Region::MakeEmpty() {
  bInfinite_ = false;
  pSpans_.reset();
  pPath_.reset();
  return Ok;
}

Status Region::MakeInfinite() {
  // Dropping spans and path first keeps the infinite state from holding either.
  MakeEmpty();
  bInfinite_ = true;
  return Ok;
}

Status Region::Union(const RectF& rect) {
  // An infinite region already covers the rectangle; an empty one gets a new path below.
  if (bInfinite_) return Ok;
  if (pSpans_) return SetStatus(NotImplemented);
  if (!pPath_) pPath_ = std::make_unique<GraphicsPath>(FillModeWinding);
  // Under the alternate mode, the overlap of two rectangles would become a hole.
  pPath_->SetFillMode(FillModeWinding);
  const Status s = pPath_->AddRectangle(rect);
  return s == Ok ? Ok : SetStatus(s);
}

Status Region::GetBounds(RectF* bounds, const Graphics* /*g*/) const {
  if (!bounds) return SetStatus(InvalidParameter);
  if (bInfinite_) {
    *bounds = RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize);
  } else if (pSpans_) {
    const RECT b = pSpans_->Bounds();
    *bounds = RectF(REAL(b.left), REAL(b.top), REAL(b.right - b.left), REAL(b.bottom - b.top));
  } else if (pPath_) {
    pPath_->GetBounds(bounds);
  } else {
    *bounds = RectF(0, 0, 0, 0);
  }
  return Ok;
}

Status Region::GetBounds(Rect* bounds, const Graphics* g) const {
  if (!bounds) return SetStatus(InvalidParameter);
  RectF f;
  GetBounds(&f, g);
  // Rounds outwards so the whole area is covered: X 1.5 with width 2 ends at 3.5, giving x = 1 and
  // width 3.
  const INT x = static_cast<INT>(std::floor(f.X)), y = static_cast<INT>(std::floor(f.Y));
  *bounds = Rect(x, y, static_cast<INT>(std::ceil(f.X + f.Width)) - x, static_cast<INT>(std::ceil(f.Y + f.Height)) - y);
  return Ok;
}

BOOL Region::IsEmpty(const Graphics* /*g*/) const {
  if (bInfinite_) return FALSE;
  if (pSpans_) return pSpans_->IsEmpty() ? TRUE : FALSE;
  if (pPath_) {
    RectF b;
    pPath_->GetBounds(&b);
    // A path with points but no extent in one direction, such as a straight horizontal line,
    // counts as empty.
    return (pPath_->GetPointCount() == 0 || b.Width <= 0 || b.Height <= 0) ? TRUE : FALSE;
  }
  return TRUE;
}

Status Region::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Region::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
