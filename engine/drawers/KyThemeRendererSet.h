// The theme renderers of the shape-layer drawer, one per theme type 0 to 4:
// none, equal, range, similarity (a second value renderer) and 3D.
#pragma once

#include <cstdint>
#include <map>

class KyExtrusionDrawQueue;
class KyShapeMapLayer;
class KyThemeRenderer;

class KyThemeRendererSet {
 public:
  // queue: the 3D pass's draw queue for the 3D renderer, not owned.
  explicit KyThemeRendererSet(KyExtrusionDrawQueue* queue);
  ~KyThemeRendererSet();  // deletes every renderer
  KyThemeRendererSet(const KyThemeRendererSet&) = delete;
  KyThemeRendererSet& operator=(const KyThemeRendererSet&) = delete;

  // The renderer of the layer's theme type, null when none (or no theme).
  KyThemeRenderer* FindForLayer(const KyShapeMapLayer* layer) const;
  KyThemeRenderer* Find(std::int32_t themeType) const;

 private:
  void Add(KyThemeRenderer* renderer);

  std::map<std::int32_t, KyThemeRenderer*> mapRenderers_;  // owned, by theme type
};
