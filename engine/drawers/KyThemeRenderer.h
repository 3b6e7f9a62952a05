// Root of the theme renderers of the shape-layer drawer, one per theme type:
// a renderer walks a shape layer's features, culls them by box, decides each
// feature's symbol set by its theme and hands the feature to the painter of
// its shape type. Every renderer has its own four painters.
//
// The walk reads the layer's theme and symbol sets without a lock; the engine
// changes what it frees (a new theme, removed classes) only while no draw runs,
// inside the renderer's view guard. The painters' symbol set is cleared when a
// layer is done, so no set chosen by one draw is held past it.
#pragma once

#include <cstdint>
#include <map>

#include "core/data/KyShapeRow.h"
#include "core/types/KyFloatBox.h"
#include "core/types/KyObjectSet.h"
#include "engine/drawers/KyLayerDrawer.h"

class KyClipper;
class KyDrawingSurface;
class KyGeometryPainter;
class KyShapeMapLayer;
class KySymbolSet;
class KyViewTransform;

class KyThemeRenderer {
 public:
  // Deletes every painter.
  virtual ~KyThemeRenderer();
  KyThemeRenderer(const KyThemeRenderer&) = delete;
  KyThemeRenderer& operator=(const KyThemeRenderer&) = delete;

  virtual void Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
                    KyClipper* pointBuffer) = 0;

  // The painter filed under the shape type (0, 1, 2 or 10), null when none.
  KyGeometryPainter* FindPainter(std::int32_t shapeType) const;
  std::int32_t GetThemeType() const { return nThemeType_; }

  // The map box of the screen rectangle (left, top) to (right, bottom) under
  // view, in single precision: x of the left and right edges, y of the bottom
  // and top edges.
  static KyFloatBox ViewBox(const KyViewTransform* view, int left, int top, int right, int bottom);
  // Does box b overlap the view box v? Touching counts.
  static bool Overlaps(const KyFloatBox& b, const KyFloatBox& v) {
    return v.xmax >= b.xmin && b.xmax >= v.xmin && v.ymax >= b.ymin && b.ymax >= v.ymin;
  }

 protected:
  // Files a point painter under 0 and 10, a polyline painter under 1 and a
  // polygon painter under 2.
  explicit KyThemeRenderer(std::int32_t themeType);

  // The layer's object set when its box overlaps viewBox, else null.
  static KyObjectSet* VisibleSet(KyShapeMapLayer* layer, const KyFloatBox& viewBox);
  // The layer's default symbol set (key 0 of its symbol-set map), or null.
  static KySymbolSet* DefaultSet(const KyShapeMapLayer* layer);
  // Clears the symbol set of every painter.
  void ReleasePainters();
  // Draws with the symbol set that the layer's theme chooses from each
  // feature's attribute row: the classified (value and range) renderers.
  // field is the theme's value field; -1 draws nothing of the layer.
  void DrawClassified(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort,
                      KyClipper* pointBuffer, std::int32_t field);

  // Calls step(feature) for each live member of set, in id order, whose box
  // overlaps viewBox; returns at once when *abort is found raised.
  template <class Step>
  static void WalkFeatures(const KyObjectSet* set, const KyFloatBox& viewBox, const bool* abort, Step&& step) {
    KyObjectSet::Iterator it;
    set->First(it);
    while (KyMapItem* item = set->Next(it)) {
      if (KyIsAborted(abort)) return;
      if (!Overlaps(*item->GetExtent(), viewBox) || item->IsDeleted()) continue;
      // Vector sets (the only kinds with a painter) hold feature records.
      step(static_cast<KyShapeRow*>(item));
    }
  }

  std::map<std::int32_t, KyGeometryPainter*> mapPainters_;  // owned, by shape type
  std::int32_t nThemeType_;                                 // KyShapeMapThemeType this renderer draws
};
