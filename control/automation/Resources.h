// Resources: the automation face of the control's resource manager, made
// anew by every get of the control's Resources property. It holds the
// control's tie and manager; one kept after the control went, or made by a
// client, answers CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class ResourceControl;

class Resources : public CComObjectRoot, public KyDispatchImpl<IResources>, public KyImplementationOf<Resources> {
 public:
  using Interfaces = KyInterfaceList<IResources, IDispatch, IKyImplementation>;

  void SetResourcesOwner(const KyControlTie& tie, ResourceControl* resources);

  // VARIANT_FALSE when the name is taken or the image cannot be loaded.
  HRESULT AddImageResource(BSTR ResourceName, BSTR ConnectionString, VARIANT_BOOL* pVal) override;
  HRESULT ResetIterator(IResourceIterator** pVal) override;
  // The next image resource in name order (shape resources passed over);
  // VARIANT_FALSE at the end, or for a null or foreign iterator.
  HRESULT NextIteratorForImage(IResourceIterator* pIter, VARIANT_BOOL* pVal) override;
  HRESULT RemoveResource(BSTR ResourceName) override;
  // An iterator standing on the resource; null for an unknown name.
  HRESULT GetResource(BSTR ResourceName, IResourceIterator** pVal) override;
  // A new shape resource of copies of the object's elements; VARIANT_FALSE
  // when the name is taken or pShapeResource is null or foreign.
  HRESULT AddShapeResource(BSTR ResourceName, IShapeResource* pShapeResource, VARIANT_BOOL* pVal) override;

  // The control's resource manager while the control lives; else null.
  ResourceControl* Manager() const { return tie_.IsAlive() ? pResourceControl_ : nullptr; }

 private:

  KyControlTie tie_;
  ResourceControl* pResourceControl_ = nullptr;  // not owned: the control's
};
