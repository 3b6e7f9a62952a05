// A container of children left to right.
#pragma once

#include "engine/legends/KyLayoutLegendElement.h"

class KyHorizontalLayoutLegendElement : public KyLayoutLegendElement {
 public:
  explicit KyHorizontalLayoutLegendElement(const std::string& name)
      : KyLayoutLegendElement(name, kHorizontalLayout, true) {
    bFullClientWidth_ = true;
  }
};
