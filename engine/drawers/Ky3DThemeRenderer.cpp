/*
 * Turns the visible polygons of a 3D-themed layer into extrusion records. Draw first checks that
 * layer, theme and symbols fit, then walks the features in the extended view, reads each height
 * from the attribute table and queues a record. The drawing itself happens later, when the 3D pass
 * works through the queue.
 */
#include "engine/drawers/Ky3DThemeRenderer.h"

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/themes/KyMapTheme3D.h"

namespace {
// How far below the window a footprint may lie and its block still show, pixels.
constexpr int kExtension = 100;
}  // namespace

Ky3DThemeRenderer::Ky3DThemeRenderer(KyExtrusionDrawQueue* queue) : KyThemeRenderer(kKyTheme3D), pDrawQueue_(queue) {}

void Ky3DThemeRenderer::Draw(KyShapeMapLayer* layer, KyDrawingSurface* surface, const KyViewTransform* view,
                             const bool* abort, KyClipper*) {
  if (!layer || !surface || !view || !pDrawQueue_) return;
  // Only the bottom edge is moved: a footprint 60 pixels below the window is still visited, one
  // wholly more than 100 pixels below is not.
  const KyFloatBox viewBox = ViewBox(view, 0, 0, view->GetScreenWidth(), view->GetScreenHeight() + kExtension);
  const KyObjectSet* set = VisibleSet(layer, viewBox);
  if (!set) return;
  const auto* theme = dynamic_cast<const KyMapTheme3D*>(layer->GetTheme());
  KySymbolSet* def = DefaultSet(layer);
  if (set->GetContentKind() != kKyContentPolygon || !theme || theme->GetHeightFieldIndex() < 0 || !def) return;
  const std::int32_t field = theme->GetHeightFieldIndex();
  const double weight = theme->GetHeightWeight();
  auto* access = dynamic_cast<KyShapeMapAccess*>(layer->GetAccess());
  KyAttributeTable* table = access ? access->GetAttributeTable() : nullptr;
  // The store stays null when the access is not a shape access or has no table; each block then
  // gets the weight as its height.
  const KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;

  WalkFeatures(set, viewBox, abort, [&](KyShapeRow* feature) {
    const std::uint32_t id = feature->GetId();
    double height = weight;
    if (store && table->LoadRow(id)) {
      // A field value of 12 with weight 2.5 gives height 30. The value is read before ReleaseRow,
      // since the row is only held between LoadRow and that call.
      if (const KyAttributeRow* row = store->FindRow(id)) height = row->GetValueAsFloat(field) * weight;
      table->ReleaseRow(id);
    }
    // The feature is loaded by the pass when it draws the block.
    pDrawQueue_->Insert(new KyExtrusionRecord{feature, def, height});
  });
}
