// A resource that holds one decoded object (kind image).
#pragma once

#include <memory>

#include "core/resource/KyResource.h"

namespace Gdiplus {
class Image;
}

class KyObjectResource : public KyResource {
 public:
  ~KyObjectResource() override;

  // Null until loaded.
  Gdiplus::Image* GetObject() const { return pObject_.get(); }

 protected:
  explicit KyObjectResource(const std::string& name);

  std::unique_ptr<Gdiplus::Image> pObject_;  // owned
};
