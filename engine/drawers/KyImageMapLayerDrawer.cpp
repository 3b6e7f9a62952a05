/*
 * Draws one page of an image set, chosen by comparing how many image pixels and how many screen
 * pixels the visible part of each page spans. Drawing goes in a fixed order: choose, unload the
 * other pages, decode the chosen one, then stretch it over its box. When the set is out of view,
 * all pages are unloaded instead.
 */
#include "engine/drawers/KyImageMapLayerDrawer.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/data/KyMapAccess.h"
#include "core/data/image/KyRasterImage.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyThemeRenderer.h"
#include "engine/layers/KyImageMapLayer.h"
#include "platform/gdiplus/KyFreeImageInclude.h"

namespace {

double Clamp01(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }

}  // namespace

KyImageMapLayerDrawer::KyImageMapLayerDrawer(KyClipper* pointBuffer) : KyLayerDrawer(pointBuffer, kKyLayerImage) {}

// Relies on the set running from the finest page to the coarsest. With 1100 screen pixels and
// pages 4000, 2000 and 1000 wide, all in view, the last is closest (100 off) but would be
// enlarged, so the 2000 page is taken. With 800 screen pixels the 1000 page stays chosen.
int KyImageMapLayerDrawer::ChoosePage(const KyObjectSet& set, const KyViewTransform& view, double viewXmin,
                                      double viewXmax, const bool* abort) {
  long long best = LLONG_MAX;
  int chosen = -1;
  int previous = -1;  // id of the page before, the next finer one
  KyObjectSet::Iterator it;
  set.First(it);
  while (KyMapItem* item = set.Next(it)) {
    if (KyIsAborted(abort)) return -1;
    const auto* page = static_cast<const KyRasterImage*>(item);
    const int id = static_cast<int>(page->GetId());
    const KyFloatBox& box = *page->GetExtent();
    const double xmin = box.xmin, w = static_cast<double>(box.xmax) - box.xmin;
    // best is left alone here, so the first page that can be measured still replaces this
    // fallback.
    if (!(w > 0)) {
      // A page without width cannot be measured against the view.
      if (chosen < 0) chosen = id;
      previous = id;
      continue;
    }
    // Only the part of the page inside the view counts: for a page from 0 to 1000 and a view from
    // 250 to 1250, t0 = 0.25 and t1 = 1, which is 3000 pixels of a 4000 pixel page.
    const double t0 = Clamp01((viewXmin - xmin) / w), t1 = Clamp01((viewXmax - xmin) / w);
    const double width = page->GetWidth();
    const long long pix = static_cast<long long>(std::trunc(width * t1)) - static_cast<long long>(std::trunc(width * t0));
    const long long s = static_cast<long long>(view.WorldToScreenX(xmin + w * t1)) - view.WorldToScreenX(xmin + w * t0);
    const long long d = std::llabs(pix - s);
    // Strictly less, so on a tie the earlier page is kept.
    if (d < best) {
      best = d;
      chosen = id;
      if (pix < s && previous >= 0) chosen = previous;
    }
    previous = id;
  }
  return chosen;
}

void KyImageMapLayerDrawer::Draw(KyLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                                 const bool* abort) {
  auto* imageLayer = dynamic_cast<KyImageMapLayer*>(layer);
  KyMapAccess* access = imageLayer ? imageLayer->GetAccess() : nullptr;
  KyObjectSet* set = access ? access->GetObjectSet() : nullptr;
  Gdiplus::Graphics* graphics = surface ? surface->GetGraphics() : nullptr;
  if (!set || !view || !graphics) return;
  const KyFloatBox viewBox = KyThemeRenderer::ViewBox(view, 0, 0, view->GetScreenWidth(), view->GetScreenHeight());
  const BYTE alpha = imageLayer->GetAlpha();

  KyObjectSet::Iterator it;
  if (!KyThemeRenderer::Overlaps(set->GetBox(), viewBox)) {
    set->First(it);
    while (KyMapItem* item = set->Next(it)) item->Unload();
    return;
  }
  const int chosen = ChoosePage(*set, *view, viewBox.xmin, viewBox.xmax, abort);
  // Returns before the unloading below, so an abort during the choice leaves decoded pages as they
  // are.
  if (chosen < 0) return;
  // Done before Load, so that the old page and the new one are not both held decoded.
  set->First(it);
  while (KyMapItem* item = set->Next(it))
    if (static_cast<int>(item->GetId()) != chosen && item->IsLoaded()) item->Unload();

  auto* page = static_cast<KyRasterImage*>(set->Find(static_cast<std::uint32_t>(chosen)));
  // Load takes no abort flag, so the flag is tested again once decoding is over.
  if (!page->Load() || KyIsAborted(abort)) return;
  // The page keeps the dib: it is not freed here, and the page must stay loaded until the drawing
  // below is done.
  FIBITMAP* dib = page->GetBitmap();
  // The bitmap wraps the decoded bits; nothing is copied before drawing.
  Gdiplus::Bitmap bitmap(FreeImage_GetInfo(dib), FreeImage_GetBits(dib));
  if (bitmap.GetLastStatus() != Gdiplus::Ok || KyIsAborted(abort)) return;

  const KyFloatBox& box = *page->GetExtent();
  const int left = view->WorldToScreenX(box.xmin), top = view->WorldToScreenY(box.ymax);
  const int width = view->WorldToScreenX(box.xmax) - left, height = view->WorldToScreenY(box.ymin) - top;
  if (alpha == 255)
    graphics->DrawImage(&bitmap, Gdiplus::Rect(left, top, width, height));
  else
    DrawImageWithAlpha(left, top, width, height, &bitmap, alpha / 255.0f, graphics);
}
