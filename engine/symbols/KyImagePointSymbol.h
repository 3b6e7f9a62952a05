// A marker that is a picture: the bitmap of an image resource drawn at its
// natural size, centred on the point. The image belongs to the resource
// manager; the symbol only watches it, so once the resource is removed the
// symbol draws nothing (a draw in progress keeps the image alive until it
// has finished with it).
#pragma once

#include <memory>
#include <string>

#include "engine/symbols/KyPointSymbol.h"

namespace Gdiplus {
class Image;
}

class KyImagePointSymbol : public KyPointSymbol {
 public:
  // image: watched, not owned; null draws nothing. The resource manager
  // hands out images that share the lifetime of their resource.
  KyImagePointSymbol(const std::string& resourceName, const std::shared_ptr<Gdiplus::Image>& image);

  // Same name, same (shared) image.
  KyImagePointSymbol* Clone() const override;
  // Top-left corner at the point's pixel less the image's integer half sizes.
  void Draw(KyDrawingSurface* surface, double x, double y, const KyViewTransform* view, KyClipper* scratch,
            const bool* abort) override;
  void SetSize(std::int32_t) override {}
  // The image's width in pixels (0 without an image).
  std::int32_t GetSize() const override;
  // From another image symbol: its image and resource name; other kinds leave
  // this one as it is.
  void CopyFrom(const KyPointSymbol* other) override;

  // What the automation property ImageName reports, also once the resource
  // is gone.
  const std::string& GetResourceName() const { return strResourceName_; }
  // Null once the resource is gone.
  std::shared_ptr<Gdiplus::Image> GetImage() const { return pImage_.lock(); }

 private:
  std::weak_ptr<Gdiplus::Image> pImage_;  // the image resource's bitmap, not owned
  std::string strResourceName_;
};
