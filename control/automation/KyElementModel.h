// How the system's objects reach the engine element behind an element object
// a host passes in (IGraphicLayer::AddElement, IShapeResource::AddElement):
// through a private interface (in no type library) that only our six element
// classes answer, never through the address GetElementAsRawType shows. A null
// pointer, a foreign object or one whose element is gone gives null.
#pragma once

#include "platform/com/IUnknown.h"

class KyGraphicElement;

inline constexpr IID IID_IKyElementModel = {
    0x5B0E9A31, 0x7C2D, 0x5E44, {0x9A, 0x61, 0x0C, 0x3D, 0x52, 0x7E, 0x18, 0xB4}};

struct IKyElementModel : public IUnknown {
  // The element as it stands now; null when it is gone.
  virtual KyGraphicElement* KyGetElementModel() = 0;
};
template <>
struct KyIidOf<IKyElementModel> {
  static constexpr const IID& value = IID_IKyElementModel;
};

// The element behind p; the caller's reference on p keeps it reachable.
inline KyGraphicElement* KyElementModelOf(IUnknown* p) {
  if (!p) return nullptr;
  IKyElementModel* model = nullptr;
  if (FAILED(p->QueryInterface(IID_IKyElementModel, reinterpret_cast<void**>(&model))) || !model) return nullptr;
  KyGraphicElement* element = model->KyGetElementModel();
  model->Release();
  return element;
}
