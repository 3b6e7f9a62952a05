// A chart source ("chart://"): an in-memory set of chart figures, empty when
// connected and filled by the host.
#pragma once

#include "core/data/KyMapAccess.h"

class KyChartMapAccess : public KyMapAccess {
 public:
  KyChartMapAccess(const std::string& connection, HWND owner) : KyMapAccess(kKyAccessChart, connection, owner) {}

  // Logs "chart layer connect!", then a new empty set of figures (the empty
  // box); never fails.
  bool Connect(const bool* cancel) override;
};
