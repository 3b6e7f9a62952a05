/*
 * Gathers clones of graphic elements and a size flag for a shape resource; an argument that is not
 * one of our element objects is skipped with S_OK.
 */
#include "control/automation/ShapeResource.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/KyElementModel.h"

HRESULT ShapeResource::AddElement(IGraphicElement* pElement) {
  const KyGraphicElement* source = KyElementModelOf(pElement);
  if (!source) return S_OK;
  return KyGuard([&] {
    // The clone keeps its source's id.
    std::unique_ptr<KyGraphicElement> copy(source->Clone(source->GetId()));
    elements_.push_back(std::move(copy));
    return S_OK;
  });
}

HRESULT ShapeResource::get_AbsoluteSize(VARIANT_BOOL* pVal) { return KyOut(pVal, KyBoolOut(bAbsoluteSize_)); }

HRESULT ShapeResource::put_AbsoluteSize(VARIANT_BOOL newVal) {
  bAbsoluteSize_ = KyBoolIn(newVal);
  return S_OK;
}
