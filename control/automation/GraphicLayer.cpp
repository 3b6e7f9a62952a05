/*
 * Gives a host access to the elements of one graphic layer by FID. Each call looks up the layer's
 * object set anew through the layer reference. Reading wraps the stored element itself, while
 * adding stores a clone, so the host's source object stays independent of the layer. Calls that
 * change the set first bring the renderer to idle.
 */
#include "control/automation/GraphicLayer.h"

#include <memory>

#include "control/automation/CircleGraphicElement.h"
#include "control/automation/EllipseGraphicElement.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyElementModel.h"
#include "control/automation/KyLayerMBR.h"
#include "control/automation/PointGraphicElement.h"
#include "control/automation/PolygonGraphicElement.h"
#include "control/automation/PolylineGraphicElement.h"
#include "control/automation/RectangleGraphicElement.h"
#include "core/data/KyMapAccess.h"
#include "core/types/KyObjectSet.h"
#include "engine/render/RendererControl.h"

namespace {

// The wrapper of kind T attached to the layer's element, as IGraphicElement.
template <class T, class Model>
HRESULT HandOut(const KyLayerRef& layer, RendererControl* renderer, std::uint32_t fid, KyGraphicElement* element,
                IGraphicElement** pVal) {
  // The cast checks that the element's class agrees with its type number; on a mismatch the caller
  // gets null with S_OK.
  auto* model = dynamic_cast<Model*>(element);
  if (!model) return S_OK;
  CComObject<T>* object = nullptr;
  HRESULT hr = CComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  // A new CComObject starts with a count of zero; this reference is the one the caller receives
  // and must release.
  object->AddRef();
  object->AttachModel(layer, renderer, fid, model);
  *pVal = static_cast<IGraphicElement*>(object);
  return S_OK;
}

}  // namespace

void GraphicLayer::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

KyObjectSet* GraphicLayer::Elements() const {
  KyLayer* layer = layer_.Get();
  return layer && layer->GetAccess() ? layer->GetAccess()->GetObjectSet() : nullptr;
}

// The renderer pointer is not owned and may dangle once the control is gone, so the tie to the
// control is checked before it is used.
void GraphicLayer::StopDrawing() const {
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
}

HRESULT GraphicLayer::GetElement(LONG FID, IGraphicElement** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  KyObjectSet* set = Elements();
  if (!set) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // FIDs are unsigned in the engine: -1 from a host means element 4294967295. Add and remove
    // convert the same way, so such an FID still matches itself.
    const auto fid = static_cast<std::uint32_t>(FID);
    auto* element = dynamic_cast<KyGraphicElement*>(set->Find(fid));
    // An element marked as deleted is treated like one the layer does not hold.
    if (!element || element->IsDeleted()) return S_OK;
    // Each case must pair the wrapper with the engine class of that type number. A new element
    // kind needs its own case here, or GetElement answers null for it.
    switch (element->GetType()) {
      case 0:
        return HandOut<PointGraphicElement, KyPointGraphicElement>(layer_, pRendererControl_, fid, element, pVal);
      case 1:
        return HandOut<PolylineGraphicElement, KyPolylineGraphicElement>(layer_, pRendererControl_, fid, element,
                                                                         pVal);
      case 2:
        return HandOut<PolygonGraphicElement, KyPolygonGraphicElement>(layer_, pRendererControl_, fid, element, pVal);
      case 3:
        return HandOut<CircleGraphicElement, KyCircleGraphicElement>(layer_, pRendererControl_, fid, element, pVal);
      case 4:
        return HandOut<EllipseGraphicElement, KyEllipseGraphicElement>(layer_, pRendererControl_, fid, element, pVal);
      case 5:
        return HandOut<RectangleGraphicElement, KyRectangleGraphicElement>(layer_, pRendererControl_, fid, element,
                                                                           pVal);
      default:
        return S_OK;
    }
  });
}

HRESULT GraphicLayer::AddElement(LONG FID, IGraphicElement* pElement, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KyObjectSet* set = Elements();
  if (!set) return CO_E_OBJNOTCONNECTED;
  // Found before any work is done; a null or foreign element gives VARIANT_FALSE with S_OK.
  const KyGraphicElement* source = KyElementModelOf(pElement);
  if (!source) return S_OK;
  return KyGuard([&] {
    const auto fid = static_cast<std::uint32_t>(FID);
    if (set->Find(fid)) return S_OK;  // taken: no copy made
    std::unique_ptr<KyMapItem> copy(source->Clone(fid));
    // Stopped only after the FID check and the cloning, so a refused add does not interrupt
    // drawing.
    StopDrawing();
    *pVal = KyBoolOut(set->Add(std::move(copy), true));
    return S_OK;
  });
}

HRESULT GraphicLayer::RemoveElement(LONG FID) {
  KyObjectSet* set = Elements();
  if (!set) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // An unknown FID is no error and leaves the renderer alone.
    if (!set->Find(static_cast<std::uint32_t>(FID))) return S_OK;
    StopDrawing();
    set->Remove(static_cast<std::uint32_t>(FID));
    return S_OK;
  });
}

HRESULT GraphicLayer::get_MBR(IExtent** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // Needs only the layer, not its object set, so it does not go through Elements.
  KyLayer* layer = layer_.Get();
  if (!layer) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyHandOutMBR(*layer, pVal); });
}

HRESULT GraphicLayer::RemoveAllElements() {
  KyObjectSet* set = Elements();
  if (!set) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    StopDrawing();
    set->Clear();
    return S_OK;
  });
}
