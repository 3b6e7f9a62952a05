/*
 * Holds the selection in an ordered map, so that hit testing and drawing read stored boxes and
 * anchors instead of the layer's data. Add fills in a row's geometry, Offset shifts it, and
 * HitTest and Draw then work from the shifted values. Both take the view as an argument, so a
 * change of scale needs no update here.
 */
#include "engine/edit/KyEditSelection.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

constexpr int kTolerancePixels = 4;

}  // namespace

KyEditSelection::KyEditSelection()
    : pFrameSymbols_(std::make_unique<KySymbolSet>()), pAnchorSymbols_(std::make_unique<KySymbolSet>()) {
  // Hollow, so that the frame does not cover the feature inside it.
  pFrameSymbols_->GetFillSymbol()->SetHollow(true);
  KyLineSymbol* frame = pFrameSymbols_->GetLineSymbol();
  frame->SetColor(0x000000);
  frame->SetAlpha(50);
  frame->SetWidth(5);
  frame->SetRoundingEnd(true);
  pAnchorSymbols_->GetLineSymbol()->SetColor(0x646464);
}

KyEditSelection::~KyEditSelection() = default;

bool KyEditSelection::Next(Iterator* it, std::int32_t* fid) const {
  if (*it == mapRows_.end()) return false;
  *fid = (*it)->first;
  // The iterator leaves the row before the caller gets its id, so that row may be removed before
  // the next call. Removing the row it now stands on would invalidate it.
  ++*it;
  return true;
}

void KyEditSelection::Add(std::int32_t fid, const KyFloatBox* bounds, const KyPoint2D* anchor) {
  KySelectedRow& row = mapRows_[fid];
  // A null argument leaves that value of an already selected row unchanged.
  if (bounds) row.bounds = *bounds;
  if (anchor) {
    row.anchorX = anchor->x;
    row.anchorY = anchor->y;
  }
}

std::int32_t KyEditSelection::GetFirstFid() const { return mapRows_.empty() ? -1 : mapRows_.begin()->first; }

const KySelectedRow* KyEditSelection::Find(std::int32_t fid) const {
  const auto it = mapRows_.find(fid);
  return it == mapRows_.end() ? nullptr : &it->second;
}

bool KyEditSelection::HitTest(double x, double y, const KyViewTransform* view) const {
  if (!view) return false;
  // Subtracting two conversions cancels the view's origin and leaves a length: at 2 map units per
  // pixel, t is 8.
  const double t = view->ScreenToWorldX(kTolerancePixels) - view->ScreenToWorldX(0);
  for (const auto& [fid, row] : mapRows_) {
    const KyFloatBox& b = row.bounds;
    if (x > b.xmin - t && x < b.xmax + t && y > b.ymin - t && y < b.ymax + t) return true;
  }
  return false;
}

void KyEditSelection::Offset(double dx, double dy) {
  for (auto& [fid, row] : mapRows_) {
    row.bounds.xmin = static_cast<float>(row.bounds.xmin + dx);
    row.bounds.xmax = static_cast<float>(row.bounds.xmax + dx);
    row.bounds.ymin = static_cast<float>(row.bounds.ymin + dy);
    row.bounds.ymax = static_cast<float>(row.bounds.ymax + dy);
    row.anchorX += dx;
    row.anchorY += dy;
  }
}

void KyEditSelection::Draw(KyDrawingSurface* surface, const KyViewTransform* view, const bool* pAbort) const {
  if (!surface || !view || mapRows_.size() <= 1) return;
  for (const auto& [fid, row] : mapRows_) {
    // Checked before each row, so an aborted draw may leave later rows without a frame.
    if (KyIsAborted(pAbort)) return;
    std::int32_t x0, y0, x1, y1;
    view->WorldToScreen(row.bounds.xmin, row.bounds.ymin, &x0, &y0);
    view->WorldToScreen(row.bounds.xmax, row.bounds.ymax, &x1, &y1);
    pFrameSymbols_->Apply(surface);
    surface->FillAndFrameRect(x0, y0, x1, y1);
    pAnchorSymbols_->Apply(surface);
    std::int32_t ax, ay;
    view->WorldToScreen(row.anchorX, row.anchorY, &ax, &ay);
    // The arms are offsets in screen pixels, added after the conversion, so the cross keeps its
    // size at every scale.
    surface->DrawLine(ax - 4, ay - 4, ax + 4, ay + 4);
    surface->DrawLine(ax + 4, ay - 4, ax - 4, ay + 4);
  }
}
