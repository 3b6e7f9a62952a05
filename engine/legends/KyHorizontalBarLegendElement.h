// A horizontal separator line.
#pragma once

#include "engine/legends/KyBarLegendElement.h"

class KyHorizontalBarLegendElement : public KyBarLegendElement {
 public:
  // The true selects the horizontal form, which also marks the bar to stretch in width.
  explicit KyHorizontalBarLegendElement(const std::string& name) : KyBarLegendElement(name, kHorizontalBar, true) {}
};
