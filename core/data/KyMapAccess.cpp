/*
 * Deletes the owned object set and answers queries with its count, 0 before Connect.
 */
#include "core/data/KyMapAccess.h"

KyMapAccess::~KyMapAccess() { delete pObjectSet_; }

int KyMapAccess::Query(const KyFloatBox*, const KyViewTransform*, bool, const bool*) {
  return pObjectSet_ ? static_cast<int>(pObjectSet_->GetCount()) : 0;
}
