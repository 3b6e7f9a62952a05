// A graphic source ("graphic://"): an in-memory set of graphic elements,
// empty when connected and filled by the host.
#pragma once

#include "core/data/KyMapAccess.h"

class KyGraphicMapAccess : public KyMapAccess {
 public:
  KyGraphicMapAccess(const std::string& connection, HWND owner) : KyMapAccess(kKyAccessGraphic, connection, owner) {}

  // A new empty set of elements (the empty box); never fails.
  bool Connect(const bool* cancel) override;
};
