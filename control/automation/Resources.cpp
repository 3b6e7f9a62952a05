/*
 * Gives a host access to the control's resources by name: adding, removing, looking up and walking
 * through the images. Methods that use the manager fetch it anew through Manager(), so a control
 * that has gone is noticed at each call. The walk's state lives in the ResourceIterator, not here.
 */
#include "control/automation/Resources.h"

#include <memory>

#include "control/automation/KyAutomation.h"
#include "control/automation/ResourceIterator.h"
#include "control/automation/ShapeResource.h"
#include "core/resource/KyResource.h"
#include "core/resource/KyShapeResource.h"
#include "engine/resources/ResourceControl.h"

// The pointer is not owned and is valid only as long as the tie is alive, so both must come from
// the same control.
void Resources::SetResourcesOwner(const KyControlTie& tie, ResourceControl* resources) {
  tie_ = tie;
  pResourceControl_ = resources;
}

HRESULT Resources::AddImageResource(BSTR ResourceName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  ResourceControl* manager = Manager();
  if (!manager) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = KyBoolOut(manager->AddImageResource(KyTextIn(ResourceName), KyTextIn(ConnectionString)));
    return S_OK;
  });
}

HRESULT Resources::ResetIterator(IResourceIterator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!Manager()) return CO_E_OBJNOTCONNECTED;
  return KyHandOut<ResourceIterator>(pVal, [](ResourceIterator& it) { it.Reset(); });
}

HRESULT Resources::NextIteratorForImage(IResourceIterator* pIter, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  ResourceControl* manager = Manager();
  if (!manager) return CO_E_OBJNOTCONNECTED;
  ResourceIterator* it = KyGetImplementation<ResourceIterator>(pIter);
  if (!it) return S_OK;
  return KyGuard([&] {
    // From the iterator's place on, in the manager's name order.
    auto position = manager->Begin();
    // With names a, b and c, an iterator that has taken b skips a and b and starts at c, even if b
    // was removed meanwhile. One merely standing on b skips only a, so b itself comes next if it
    // is an image.
    while (position != manager->End() &&
           (position->first < it->GetPlace() || (it->IsPastPlace() && position->first == it->GetPlace())))
      ++position;
    // When no image is left the iterator is not touched, so it keeps its last strings, and a later
    // call can still find an image added after its place.
    if (KyResource* image = manager->NextImageResource(&position)) {
      it->Take(*image);
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}

HRESULT Resources::RemoveResource(BSTR ResourceName) {
  ResourceControl* manager = Manager();
  if (!manager) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    manager->RemoveResource(KyTextIn(ResourceName));
    return S_OK;
  });
}

HRESULT Resources::GetResource(BSTR ResourceName, IResourceIterator** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  ResourceControl* manager = Manager();
  if (!manager) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const KyResource* resource = manager->GetResource(KyTextIn(ResourceName));
    if (!resource) return S_OK;
    // StandOn rather than Take, so a following NextIteratorForImage starts with this resource
    // instead of the one after it.
    return KyHandOut<ResourceIterator>(pVal, [&](ResourceIterator& it) { it.StandOn(*resource); });
  });
}

HRESULT Resources::AddShapeResource(BSTR ResourceName, IShapeResource* pShapeResource, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  ResourceControl* manager = Manager();
  if (!manager) return CO_E_OBJNOTCONNECTED;
  const ShapeResource* source = KyGetImplementation<ShapeResource>(pShapeResource);
  if (!source) return S_OK;
  return KyGuard([&] {
    const std::string name = KyTextIn(ResourceName);
    auto resource = std::make_unique<KyShapeResource>(name);
    for (const auto& element : source->GetElements())
      resource->AddElement(element->Clone(element->GetId()));  // the resource's own copies
    resource->SetAbsoluteSize(source->GetAbsoluteSize());
    // A refused name leaves the resource ours: it goes with its copies.
    if (manager->AddShapeResource(name, resource.get())) {
      // Ownership passes to the manager only on success; releasing earlier would leak a refused
      // resource, and not releasing here would delete one the manager still holds.
      resource.release();
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}
