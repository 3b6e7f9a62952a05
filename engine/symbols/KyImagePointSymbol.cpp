#include "engine/symbols/KyImagePointSymbol.h"

#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"

KyImagePointSymbol::KyImagePointSymbol(const std::string& resourceName, Gdiplus::Image* image)
    : KyPointSymbol(kImage), pImage_(image), strResourceName_(resourceName) {}

KyImagePointSymbol* KyImagePointSymbol::Clone() const { return new KyImagePointSymbol(strResourceName_, pImage_); }

void KyImagePointSymbol::Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper*,
                              const bool*) {
  if (!surface || !view || !pImage_) return;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  view->WorldToScreen(x, y, &sx, &sy);
  const auto w = static_cast<std::int32_t>(pImage_->GetWidth());
  const auto h = static_cast<std::int32_t>(pImage_->GetHeight());
  surface->DrawImage(sx - w / 2, sy - h / 2, pImage_);
}

std::int32_t KyImagePointSymbol::GetSize() const {
  return pImage_ ? static_cast<std::int32_t>(pImage_->GetWidth()) : 0;
}

void KyImagePointSymbol::CopyFrom(const KyPointSymbol* other) {
  if (!other || other == this || other->GetKind() != kImage) return;
  const auto* image = static_cast<const KyImagePointSymbol*>(other);
  pImage_ = image->pImage_;
  strResourceName_ = image->strResourceName_;
}
