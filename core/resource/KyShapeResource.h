// A shape resource: graphic elements drawn together as one marker by shape
// point symbols, in map units about the point or, with the absolute-size
// flag, in pixels about it.
//
// The elements are filled before the resource is handed to the resource
// manager and are not changed afterwards: the rendering thread reads them
// without a lock.
#pragma once

#include <memory>
#include <vector>

#include "core/graphic/KyGraphicElement.h"
#include "core/resource/KyResource.h"

class KyShapeResource : public KyResource {
 public:
  explicit KyShapeResource(const std::string& name) : KyResource(name, kShape) {}
  ~KyShapeResource() override;

  // Nothing to load: true.
  bool Load(const std::string&) override { return true; }

  // Appends element, which the resource owns from then on. Null, or an
  // element the resource holds already, is refused with false (the caller
  // keeps it), so no element is ever destroyed twice.
  bool AddElement(KyGraphicElement* element);
  int GetElementCount() const { return static_cast<int>(elements_.size()); }
  // Null outside the list.
  const KyGraphicElement* GetElement(int i) const;
  const std::vector<std::unique_ptr<KyGraphicElement>>& GetElements() const { return elements_; }

  void SetAbsoluteSize(bool on) { bAbsoluteSize_ = on; }
  bool GetAbsoluteSize() const { return bAbsoluteSize_; }

 private:
  std::vector<std::unique_ptr<KyGraphicElement>> elements_;  // owned, in the order added
  bool bAbsoluteSize_ = false;
};
