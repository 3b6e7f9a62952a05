// ShapeResource: where a host assembles a shape resource before handing it
// to IResources::AddShapeResource: copies of graphic elements, in order, and
// the absolute-size flag. It keeps its copies (and frees them when it goes);
// every shape resource built from it gets copies of its own, so the object
// may be handed over more than once and no element ever has two owners.
#pragma once

#include <memory>
#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "core/graphic/KyGraphicElement.h"
#include "platform/com/ComObject.h"

class ShapeResource : public CComObjectRoot,
                      public KyDispatchImpl<IShapeResource>,
                      public KyImplementationOf<ShapeResource> {
 public:
  using Interfaces = KyInterfaceList<IShapeResource, IDispatch, IKyImplementation>;

  // A copy of the element behind pElement (one of our element objects; any
  // other, or null, adds nothing).
  HRESULT AddElement(IGraphicElement* pElement) override;
  HRESULT get_AbsoluteSize(VARIANT_BOOL* pVal) override;
  HRESULT put_AbsoluteSize(VARIANT_BOOL newVal) override;

  const std::vector<std::unique_ptr<KyGraphicElement>>& GetElements() const { return elements_; }
  bool GetAbsoluteSize() const { return bAbsoluteSize_; }

 private:
  std::vector<std::unique_ptr<KyGraphicElement>> elements_;
  bool bAbsoluteSize_ = false;
};
