/*
 * Connects by swapping in an empty set; pointers to an earlier one dangle.
 */
#include "core/data/KyGraphicMapAccess.h"

bool KyGraphicMapAccess::Connect(const bool*) {
  delete pObjectSet_;
  pObjectSet_ = new KyObjectSet(kKyContentGraphic);
  return true;
}
