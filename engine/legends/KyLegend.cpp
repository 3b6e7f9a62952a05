/*
 * Keeps a legend as a ready-made bitmap, so that drawing the map only copies an image. Layout must
 * come first, as it gives the box its size; Arrange then places the content and renders it.
 * PlaceInClient moves only the box, and since the content is laid out in bitmap coordinates, a
 * move needs no new rendering.
 */
#include "engine/legends/KyLegend.h"

#include "core/surface/KyDrawingSurface.h"
#include "platform/gdiplus/Gdiplus.h"

KyLegend::KyLegend(const std::string& name)
    : KyLegendElement(name, kLegend),
      pBorder_(std::make_unique<KyLineSymbol>(0x323232, 1, 0, 200)),
      pBackground_(std::make_unique<KyFillSymbol>(0xFFFFFF, 200, false)) {}

KyLegend::~KyLegend() = default;

bool KyLegend::SetLegendElement(KyLegendElement* element) {
  // Resetting the pointer to the element it already holds would delete that element. Any other
  // element replaces and deletes the old content; null leaves the legend empty.
  if (element == pContent_.get()) return true;
  pContent_.reset(element);
  return true;
}

void KyLegend::UpdateSize(KyDrawingSurface* surface) {
  if (pContent_) pContent_->UpdateSize(surface);
}

void KyLegend::Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) {
  std::int32_t w = 0, h = 0;
  // The content starts at the margins, not at x and y, because it is drawn into the bitmap, whose
  // origin is the legend's corner.
  if (pContent_) pContent_->Layout(margins_.left, margins_.top, &w, &h);
  LayoutBox(x, y, w, h, outWidth, outHeight);
}

void KyLegend::Arrange() {
  if (!pContent_) return;
  pContent_->Arrange();
  RenderToBitmap();
}

void KyLegend::RenderToBitmap() {
  const std::int32_t w = box_.width, h = box_.height;
  // Dropping the old bitmap makes Draw show nothing instead of an outdated legend.
  if (w <= 0 || h <= 0 || !pContent_) {
    pCachedBitmap_.reset();
    return;
  }
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    pCachedBitmap_.reset();
    return;
  }
  {
    // The inner block ends the drawing surface before the bitmap passes to the cache.
    KyDrawingSurface surface(true);
    surface.AttachGraphics(new Gdiplus::Graphics(bitmap.get()));
    pBorder_->Apply(&surface);
    pBackground_->Apply(&surface);
    // One less than the size keeps the frame inside: in a bitmap 100 wide, 99 is the last column.
    surface.FillAndFrameRect(0, 0, w - 1, h - 1);
    pContent_->Draw(&surface);
  }
  pCachedBitmap_ = std::move(bitmap);
}

// The first distance counts from the top and right edges, the second from the left and bottom. At
// bottom right, a 200 by 100 legend in an 800 by 600 client with distances 10 and 20 gets left 590
// and top 480. An unlisted position leaves the box where it is.
void KyLegend::PlaceInClient(std::int32_t W, std::int32_t H) {
  const std::int32_t w = box_.width, h = box_.height;
  const std::int32_t d1 = nDistance1_, d2 = nDistance2_;
  std::int32_t top = box_.top, left = box_.left;
  switch (nPosition_) {
    case kTopLeft:
      top = d1;
      left = d2;
      break;
    case kTopMiddle:
      top = d1;
      left = (W - w) / 2;
      break;
    case kTopRight:
      top = d1;
      left = W - w - d1;
      break;
    case kCenterLeft:
      top = (H - h) / 2;
      left = d2;
      break;
    case kCenterMiddle:
      top = (H - h) / 2;
      left = (W - w) / 2;
      break;
    case kCenterRight:
      top = (H - h) / 2;
      left = W - d1 - w;
      break;
    case kBottomLeft:
      top = H - h - d2;
      left = d2;
      break;
    case kBottomMiddle:
      top = H - d2 - h;
      left = (W - w) / 2;
      break;
    case kBottomRight:
      top = H - d2 - h;
      left = W - d1 - w;
      break;
    default:
      return;
  }
  box_.top = top;
  box_.left = left;
}

void KyLegend::Draw(KyDrawingSurface* surface) {
  if (!surface || !bVisible_ || !pCachedBitmap_) return;
  surface->DrawImage(box_.left, box_.top, pCachedBitmap_.get());
}
