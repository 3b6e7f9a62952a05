// A layer of one georeferenced image, drawn with an overall opacity. The
// tile layer shares this class's layout and behaviour; only its type differs.
#pragma once

#include <cstdint>

#include "engine/layers/KyLayer.h"

class KyImageMapLayer : public KyLayer {
 public:
  KyImageMapLayer(const std::string& name, KyMapAccess* access) : KyImageMapLayer(kKyLayerImage, name, access) {}

  // Clamped to 0..255, never refused.
  void SetAlpha(int alpha) { nAlpha_ = static_cast<std::uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha); }
  std::uint8_t GetAlpha() const { return nAlpha_; }

 protected:
  KyImageMapLayer(std::int32_t type, const std::string& name, KyMapAccess* access) : KyLayer(type, name, access) {}

 private:
  std::uint8_t nAlpha_ = 255;  // 0 clear to 255 opaque
};
