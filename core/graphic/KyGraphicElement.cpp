#include "core/graphic/KyGraphicElement.h"

#include <algorithm>

#include "core/graphic/KyElementStyle.h"

KyGraphicElement::KyGraphicElement(std::uint32_t id, std::int32_t type)
    : KyEditableMapItem(id),
      box_(MakeEmptyBox()),
      pSymbolSet_(nullptr),
      nType_(type),
      pCaptionSymbol_(nullptr),
      pStyle_(KyElementStyle::Installed()) {
  if (pStyle_) {
    pSymbolSet_ = pStyle_->NewSymbolSet();
    pCaptionSymbol_ = pStyle_->NewCaptionSymbol();
  }
}

KyGraphicElement::~KyGraphicElement() { FreeLooks(); }

void KyGraphicElement::FreeLooks() {
  if (pStyle_) {
    pStyle_->DeleteSymbolSet(pSymbolSet_);
    pStyle_->DeleteCaptionSymbol(pCaptionSymbol_);
  }
  pSymbolSet_ = nullptr;
  pCaptionSymbol_ = nullptr;
}

bool KyGraphicElement::HitTestEdge(double, double, const KyViewTransform&, KyPoint2D*) const { return false; }

void KyGraphicElement::CopyLooksFrom(const KyGraphicElement& source) {
  strCaption_ = source.strCaption_;
  bShowCaption_ = source.bShowCaption_;
  // A source made without a style has nothing to copy: the defaults stay.
  if (!source.pStyle_) return;
  FreeLooks();
  pStyle_ = source.pStyle_;
  if (source.pSymbolSet_) pSymbolSet_ = pStyle_->CloneSymbolSet(*source.pSymbolSet_);
  // The caption style is copied too: a copy that fell back to the default
  // would lose the style on every copy into a layer or resource.
  if (source.pCaptionSymbol_) pCaptionSymbol_ = pStyle_->CloneCaptionSymbol(*source.pCaptionSymbol_);
}

KyFloatBox KyGraphicElement::BoxOfCorners(double x0, double y0, double x1, double y1) {
  return KyFloatBox{static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
                    static_cast<float>(std::max(x0, x1)), static_cast<float>(std::max(y0, y1))};
}
