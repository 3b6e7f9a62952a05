/*
 * Gives the concrete layers their type, name and owned data access, and answers extent, query and
 * hit requests through that access. Without an access the extent is an empty box, and queries and
 * hit tests return false.
 */
#include "engine/layers/KyLayer.h"

#include "core/data/KyMapAccess.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"

namespace {
const KyFloatBox kNoExtent = MakeEmptyBox();
// Width of the margin around a record's box within which it is hit-tested.
constexpr double kPickMarginPixels = 4.0;
}  // namespace

KyLayer::KyLayer(std::int32_t type, const std::string& name, KyMapAccess* access)
    : nLayerType_(type), strName_(name), pAccess_(access) {}

KyLayer::~KyLayer() { delete pAccess_; }

const KyFloatBox* KyLayer::GetExtent() const {
  const KyObjectSet* set = pAccess_ ? pAccess_->GetObjectSet() : nullptr;
  return set ? &set->GetBox() : &kNoExtent;
}

bool KyLayer::Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) {
  if (!pAccess_) return false;
  return pAccess_->Query(box, view, withAttributes, cancel) != 0;
}

bool KyLayer::FindFeaturesAtPoint(double x, double y, const KyViewTransform* view, KyClipper* scratch,
                                  std::vector<std::uint32_t>* ids, bool onlyOne) {
  if (!ids) return false;
  // Emptied before the remaining checks, so a false return leaves no ids from an earlier call.
  ids->clear();
  const KyObjectSet* set = pAccess_ ? pAccess_->GetObjectSet() : nullptr;
  if (!view || !scratch || !set) return false;

  // The margin only widens the box pre-test; each record's own hit test decides.
  const double t = view->ScreenToWorldX(kPickMarginPixels) - view->ScreenToWorldX(0.0);
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    const KyFloatBox* b = item->GetExtent();
    // t is the margin in world units: at 2 units a pixel it is 8, so a box starting at x 100 lets
    // through points right of 92. The test stands before Load so that records far from the point
    // are not loaded.
    if (!(b->xmin - t < x && x < b->xmax + t && b->ymin - t < y && y < b->ymax + t)) continue;
    if (!item->Load()) continue;
    if (item->HitTest(x, y, *view, *scratch)) {
      ids->push_back(item->GetId());
      if (onlyOne) return true;
    }
    item->Unload();
  }
  return !ids->empty();
}
