// HorizontalLayoutLegendElement: a container whose children the host adds in order.
#pragma once

#include "control/automation/KyLegendElementObject.h"
#include "engine/legends/KyHorizontalLayoutLegendElement.h"

class HorizontalLayoutLegendElement
    : public KyLegendElementObject<HorizontalLayoutLegendElement, IHorizontalLayoutLegendElement,
                                   KyHorizontalLayoutLegendElement> {
 public:
  HorizontalLayoutLegendElement() : KyLegendElementObject(new KyHorizontalLayoutLegendElement("")) {}

  // VARIANT_FALSE for a child of a name already there, one already given to
  // a legend or layout, this layout itself or one holding it, or an object
  // that is not a legend element of ours.
  HRESULT AddLegendElement(ILegendElement* pElement, VARIANT_BOOL* pVal) override;
};
