/*
 * Draws an image centred on a map point. The symbol holds the image only weakly, so its owner must
 * keep it alive; once it is gone, Draw does nothing and GetSize gives 0.
 */
#include "engine/symbols/KyImagePointSymbol.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"

KyImagePointSymbol::KyImagePointSymbol(const std::string& resourceName, const std::shared_ptr<Gdiplus::Image>& image)
    : KyPointSymbol(kImage), pImage_(image), strResourceName_(resourceName) {}

// When the image is gone, the clone still gets the resource name, with no image.
KyImagePointSymbol* KyImagePointSymbol::Clone() const {
  return new KyImagePointSymbol(strResourceName_, pImage_.lock());
}

void KyImagePointSymbol::Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper*,
                              const bool*) {
  if (!surface || !view) return;
  const std::shared_ptr<Gdiplus::Image> image = pImage_.lock();  // held for the draw
  if (!image) return;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  view->WorldToScreen(x, y, &sx, &sy);
  // GDI+ gives unsigned sizes. Made signed, they let a marker start off the surface: sx 5 and
  // width 32 give -11.
  const auto w = static_cast<std::int32_t>(image->GetWidth());
  const auto h = static_cast<std::int32_t>(image->GetHeight());
  surface->DrawImage(sx - w / 2, sy - h / 2, image.get());
}

std::int32_t KyImagePointSymbol::GetSize() const {
  const std::shared_ptr<Gdiplus::Image> image = pImage_.lock();
  return image ? static_cast<std::int32_t>(image->GetWidth()) : 0;
}

void KyImagePointSymbol::CopyFrom(const KyPointSymbol* other) {
  // The kind check is what makes the cast below valid; a symbol of another kind changes nothing.
  if (!other || other == this || other->GetKind() != kImage) return;
  const auto* image = static_cast<const KyImagePointSymbol*>(other);
  pImage_ = image->pImage_;
  strResourceName_ = image->strResourceName_;
}
