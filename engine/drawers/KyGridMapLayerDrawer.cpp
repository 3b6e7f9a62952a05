/*
 * Draws a grid either as one stretched bitmap, when the layer has one cached, or as filled
 * rectangles cell by cell. The cell path first narrows rows and columns to those near the view,
 * then converts the column edges to pixels once and reuses them for every row. Cells that cover no
 * pixel, have no colour or lie outside the view are dropped before anything is filled.
 */
#include "engine/drawers/KyGridMapLayerDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "core/data/grid/KyGrid.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyGridCellColorTable.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/layers/KyGridMapLayer.h"

namespace {

// The cells [first, last] along one axis whose span may overlap [lo, hi]:
// a cheap bound, one cell wider on each side than needed; each cell is still
// tested against the view box exactly.
bool CellRange(double lo, double hi, double origin, double size, int count, int& first, int& last) {
  // With origin 0, size 10 and a view from 25 to 47, a = 2 - 1 = 1 and b = 5 + 1 = 6, so cells 1
  // to 6 are kept although 2 to 4 would do.
  const double a = std::floor((lo - origin) / size) - 1;
  const double b = std::ceil((hi - origin) / size) + 1;
  // Tested while still double: the casts below then get values within 0..count - 1 and cannot
  // overflow. The negated comparison also turns away NaN.
  if (!(a <= b) || b < 0 || a > count - 1) return false;
  first = a < 0 ? 0 : static_cast<int>(a);
  last = b > count - 1 ? count - 1 : static_cast<int>(b);
  return true;
}

void DrawCached(KyGridMapLayer* layer, Gdiplus::Bitmap* bitmap, const KyFloatBox& box, KyDrawingSurface* surface,
                const KyViewTransform* view) {
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!graphics) return;
  // World y grows upward and pixel y downward, so the top comes from ymax. Width and height are
  // differences of converted edges, which puts the far sides exactly where the view places xmax
  // and ymin.
  const int left = view->WorldToScreenX(box.xmin);
  const int top = view->WorldToScreenY(box.ymax);
  const int width = view->WorldToScreenX(box.xmax) - left;
  const int height = view->WorldToScreenY(box.ymin) - top;
  if (layer->GetAlpha() == 255)
    graphics->DrawImage(bitmap, Gdiplus::Rect(left, top, width, height));
  else
    DrawImageWithAlpha(left, top, width, height, bitmap, layer->GetAlpha() / 255.0f, graphics);
}

void DrawCells(const KyGridCellColorTable& table, const KyGrid& grid, const KyFloatBox& viewBox,
               KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort) {
  const double size = grid.GetResolution();
  const double left = grid.GetBox().xmin;
  const double bottom = grid.GetBox().ymin;
  int c0, c1, r0, r1;
  // The size is checked first because CellRange divides by it; written this way the test refuses
  // NaN as well as zero and negative sizes.
  if (!(size > 0) || !CellRange(viewBox.xmin, viewBox.xmax, left, size, grid.GetColumnCount(), c0, c1) ||
      !CellRange(viewBox.ymin, viewBox.ymax, bottom, size, grid.GetRowCount(), r0, r1))
    return;
  const double min = grid.GetMinValue();
  const double max = grid.GetMaxValue();
  const double null = grid.GetNullValue();
  // The pixel columns of each cell column, once: a cell narrower than a
  // pixel whose sides round to one column fills nothing, so its value is
  // not even read (when zoomed out, most cells are such cells).
  std::vector<int> left0, left1;
  for (int c = c0; c <= c1; ++c) {
    // Computed from the index instead of adding size repeatedly, so rounding errors do not build
    // up across a wide grid.
    const double x0 = c * size + left;
    left0.push_back(view->WorldToScreenX(x0));
    left1.push_back(view->WorldToScreenX(x0 + size));
  }
  for (int r = r0; r <= r1; ++r) {
    const double y0 = r * size + bottom;
    const double y1 = y0 + size;
    // Row 0 lies at ymin, so top0 is the cell's southern edge and, in spite of its name, the lower
    // one on the screen.
    const int top0 = view->WorldToScreenY(y0), top1 = view->WorldToScreenY(y1);
    for (int c = c0; c <= c1; ++c) {
      if (KyIsAborted(abort)) return;
      const int sx0 = left0[static_cast<size_t>(c - c0)], sx1 = left1[static_cast<size_t>(c - c0)];
      if (sx0 == sx1 || top0 == top1) continue;
      Gdiplus::ARGB argb;
      // argb is set only when ColorOf returns true, so a null or NaN cell must be skipped here.
      if (!table.ColorOf(grid.GetValue(r, c), min, max, null, &argb)) continue;
      const double x0 = c * size + left;
      const double x1 = x0 + size;
      const KyFloatBox cell{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                            static_cast<float>(y1)};
      if (!KyThemeRenderer::Overlaps(cell, viewBox)) continue;
      // COLORREF keeps red in its lowest byte, unlike ARGB: 0xFF336699 becomes 0x00996633, and the
      // alpha 0xFF is passed separately.
      const COLORREF colour = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      surface->SetFillColor(static_cast<BYTE>(argb >> 24), colour);
      surface->FillRect(sx0, top0, sx1, top1);
    }
  }
}

}  // namespace

KyGridMapLayerDrawer::KyGridMapLayerDrawer(KyClipper* pointBuffer) : KyLayerDrawer(pointBuffer, kKyLayerGrid) {}

void KyGridMapLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                const bool* abort) {
  auto* gridLayer = dynamic_cast<KyGridMapLayer*>(layer);
  KyMapAccess* access = gridLayer ? gridLayer->GetAccess() : nullptr;
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  if (!set || !surface || !view) return;
  const KyFloatBox viewBox = KyThemeRenderer::ViewBox(view, 0, 0, view->GetScreenWidth(), view->GetScreenHeight());
  if (!KyThemeRenderer::Overlaps(set->GetBox(), viewBox)) return;
  // With a cached bitmap neither the colour table nor the grid is looked at.
  if (Gdiplus::Bitmap* bitmap = gridLayer->GetCacheBitmap()) {
    DrawCached(gridLayer, bitmap, set->GetBox(), surface, view);
    return;
  }
  const KyGridCellColorTable* table = gridLayer->GetColorTable();
  const KyGrid* grid = gridLayer->GetGrid();
  Gdiplus::Graphics* graphics = surface->GetGraphics();
  if (!table || !grid || !graphics) return;
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
  DrawCells(*table, *grid, viewBox, surface, view, abort);
  // An abort inside DrawCells also comes back to this line. The mode found on entry is not kept,
  // so HighQuality is set whatever it was.
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
}
