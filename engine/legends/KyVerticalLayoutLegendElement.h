// A container of children top to bottom.
#pragma once

#include "engine/legends/KyLayoutLegendElement.h"

class KyVerticalLayoutLegendElement : public KyLayoutLegendElement {
 public:
  explicit KyVerticalLayoutLegendElement(const std::string& name)
      : KyLayoutLegendElement(name, kVerticalLayout, false) {
    bFullClientHeight_ = true;
  }
};
