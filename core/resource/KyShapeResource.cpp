/*
 * Takes ownership of a shape's elements and hands them out by index.
 */
#include "core/resource/KyShapeResource.h"

KyShapeResource::~KyShapeResource() = default;

bool KyShapeResource::AddElement(KyGraphicElement* element) {
  if (!element) return false;
  for (const auto& held : elements_)
    if (held.get() == element) return false;
  elements_.emplace_back(element);
  return true;
}

const KyGraphicElement* KyShapeResource::GetElement(int i) const {
  // Both ends are tested, because the vector's operator[] checks neither.
  return i >= 0 && i < GetElementCount() ? elements_[i].get() : nullptr;
}
