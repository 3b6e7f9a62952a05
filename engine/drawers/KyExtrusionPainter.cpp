#include "engine/drawers/KyExtrusionPainter.h"

#include <algorithm>
#include <cmath>

#include "core/data/KyShapeRow.h"
#include "core/geometry/KyClipper.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/util/KyAbortFlag.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

COLORREF Scaled(COLORREF c, double f) {
  return RGB(static_cast<BYTE>(GetRValue(c) * f), static_cast<BYTE>(GetGValue(c) * f),
             static_cast<BYTE>(GetBValue(c) * f));
}

const Gdiplus::Point* AsPoints(const POINT* p) { return reinterpret_cast<const Gdiplus::Point*>(p); }

}  // namespace

COLORREF KyExtrusionPainter::DarkShade(COLORREF colour) { return Scaled(colour, 0.8); }
COLORREF KyExtrusionPainter::LightShade(COLORREF colour) { return Scaled(colour, 0.9); }

std::vector<bool> KyExtrusionPainter::SouthFacingEdges(const KyShapeRow* feature, int part) {
  const int n = feature->GetVertexCountFromPart(part);
  std::vector<bool> south(n > 1 ? static_cast<std::size_t>(n - 1) : 0, false);
  if (n < 2) return south;
  std::vector<KyPoint2D> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) feature->GetVertexFromPart(part, i, &v[static_cast<std::size_t>(i)]);
  for (int i = 0; i + 1 < n; ++i) {
    const KyPoint2D& a = v[static_cast<std::size_t>(i)];
    const KyPoint2D& b = v[static_cast<std::size_t>(i) + 1];
    // An edge along the ray faces neither way: it is only outlined.
    if (a.x == b.x) continue;
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // Edges crossed by the vertical line through the midpoint, below it. An
    // edge spans [min x, max x): a vertex straight below the midpoint counts
    // once where the ring passes through it and not at all (or twice) where
    // it only touches, so the parity stays right.
    int below = 0;
    for (int j = 0; j + 1 < n; ++j) {
      if (j == i) continue;
      const KyPoint2D& c = v[static_cast<std::size_t>(j)];
      const KyPoint2D& d = v[static_cast<std::size_t>(j) + 1];
      if ((c.x <= mx) == (d.x <= mx)) continue;
      const double y = c.y + (d.y - c.y) * (mx - c.x) / (d.x - c.x);
      if (y < my) ++below;
    }
    // An even number of edges below: the inside lies north.
    south[static_cast<std::size_t>(i)] = below % 2 == 0;
  }
  return south;
}

void KyExtrusionPainter::Draw(KyMapItem* item, KyDrawingSurface* surface, const KyViewTransform* view,
                              KyClipper* scratch, const bool* abort) {
  auto* feature = dynamic_cast<KyShapeRow*>(item);
  if (!feature || !surface || !surface->GetGraphics() || !view || !scratch || !pSymbolSet_) return;
  const KyFloatBox* box = feature->GetExtent();
  scratch->nBoxLeft_ = view->WorldToScreenX(box->xmin);
  scratch->nBoxBottom_ = view->WorldToScreenY(box->ymin);
  scratch->nBoxRight_ = view->WorldToScreenX(box->xmax);
  scratch->nBoxTop_ = view->WorldToScreenY(box->ymax);
  if (scratch->nBoxRight_ == scratch->nBoxLeft_ || scratch->nBoxBottom_ == scratch->nBoxTop_) return;
  if (!feature->Load()) return;
  pSurface_ = surface;
  pView_ = view;
  pScratch_ = scratch;
  if (KyLineSymbol* line = pSymbolSet_->GetLineSymbol()) line->Apply(surface);
  const KyFillSymbol* fill = pSymbolSet_->GetFillSymbol();
  clrFill_ = fill ? fill->GetColor() : 0xFFFFFF;
  nAlpha_ = fill ? fill->GetAlpha() : 255;

  const int parts = feature->GetPartCount();
  // Far walls first, outlined; then the walls facing the viewer, filled.
  for (int pass = 0; pass < 4 && !KyIsAborted(abort); ++pass) {
    const bool holes = pass == 0 || pass == 2;
    const bool southFacing = pass == 0 || pass == 3;
    for (int p = 0; p < parts && !KyIsAborted(abort); ++p)
      if (feature->IsHolePart(p) == holes) DrawWalls(feature, p, southFacing, pass < 2, abort);
  }
  if (!KyIsAborted(abort)) {
    surface->SetFillColor(nAlpha_, clrFill_);
    DrawRoof(feature, abort);
  }
  feature->Unload();
  pSurface_ = nullptr;
  pView_ = nullptr;
  pScratch_ = nullptr;
}

void KyExtrusionPainter::DrawWalls(const KyShapeRow* feature, int part, bool southFacing, bool outlineOnly,
                                   const bool* abort) {
  const int n = feature->GetVertexCountFromPart(part);
  if (n < 3) return;
  const std::vector<bool> south = SouthFacingEdges(feature, part);
  struct Edge {
    double y;
    int index;
  };
  std::vector<Edge> edges;
  for (int i = 0; i + 1 < n; ++i) {
    if (south[static_cast<std::size_t>(i)] != southFacing) continue;
    KyPoint2D a{0.0, 0.0}, b{0.0, 0.0};
    feature->GetVertexFromPart(part, i, &a);
    feature->GetVertexFromPart(part, i + 1, &b);
    edges.push_back({(a.y + b.y) / 2, i});
  }
  // North to south, so nearer walls cover farther ones; of two at the same
  // latitude the later edge first.
  std::sort(edges.begin(), edges.end(),
            [](const Edge& l, const Edge& r) { return l.y != r.y ? l.y > r.y : l.index > r.index; });
  Gdiplus::Graphics* graphics = pSurface_->GetGraphics();
  const COLORREF dark = DarkShade(clrFill_), light = LightShade(clrFill_);
  for (const Edge& e : edges) {
    if (KyIsAborted(abort)) return;
    KyPoint2D a{0.0, 0.0}, b{0.0, 0.0};
    feature->GetVertexFromPart(part, e.index, &a);
    feature->GetVertexFromPart(part, e.index + 1, &b);
    POINT q[5];
    pView_->WorldToScreen(a.x, a.y, &q[0].x, &q[0].y);
    pView_->WorldToScreen(b.x, b.y, &q[1].x, &q[1].y);
    q[2] = POINT{q[1].x, q[1].y - nHeight_};
    q[3] = POINT{q[0].x, q[0].y - nHeight_};
    q[4] = q[0];
    const int dx = q[1].x - q[0].x, dy = q[1].y - q[0].y;
    if (!outlineOnly && (dx != 0 || dy != 0)) {
      pSurface_->SetFillColor(nAlpha_, dx != 0 && dx * dy <= 0 ? dark : light);
      graphics->FillPolygon(pSurface_->GetFillBrush(), AsPoints(q), 4, Gdiplus::FillModeAlternate);
    }
    graphics->DrawLines(pSurface_->GetPen(), AsPoints(q), 5);
  }
}

void KyExtrusionPainter::DrawRoof(const KyShapeRow* feature, const bool* abort) {
  // One path of every ring, so a courtyard stays open and its far walls show.
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  std::vector<POINT> large;
  bool any = false;
  for (int part = 0; part < feature->GetPartCount(); ++part) {
    const int n = feature->GetVertexCountFromPart(part);
    if (n < 3) continue;
    POINT* ring = pScratch_->ptPath_;
    if (n + 1 > KyClipper::kBufferPoints) {
      large.resize(static_cast<std::size_t>(n) + 1);
      ring = large.data();
    }
    for (int i = 0; i < n; ++i) {
      // A roof cut short would be a wrong shape: an aborted one is left out.
      if (KyIsAborted(abort)) return;
      KyPoint2D v{0.0, 0.0};
      feature->GetVertexFromPart(part, i, &v);
      pView_->WorldToScreen(v.x, v.y, &ring[i].x, &ring[i].y);
      ring[i].y -= nHeight_;
    }
    int count = n;
    if (ring[0].x != ring[n - 1].x || ring[0].y != ring[n - 1].y) ring[count++] = ring[0];
    path.AddPolygon(AsPoints(ring), count);
    any = true;
  }
  if (!any) return;
  Gdiplus::Graphics* graphics = pSurface_->GetGraphics();
  graphics->FillPath(pSurface_->GetFillBrush(), &path);
  graphics->DrawPath(pSurface_->GetPen(), &path);
}
