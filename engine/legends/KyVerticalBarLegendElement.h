// A vertical separator line.
#pragma once

#include "engine/legends/KyBarLegendElement.h"

// Adds only the vertical bar kind; the rest comes from the shared bar base.
class KyVerticalBarLegendElement : public KyBarLegendElement {
 public:
  explicit KyVerticalBarLegendElement(const std::string& name) : KyBarLegendElement(name, kVerticalBar, false) {}
};
