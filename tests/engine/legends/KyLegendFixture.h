// Legend trees as a host builds them, and a canvas to update and present
// them on as the control does.
#pragma once

#include <string>

#include "engine/legends/KyBubbleChartLegendElement.h"
#include "engine/legends/KyHorizontalBarLegendElement.h"
#include "engine/legends/KyHorizontalLayoutLegendElement.h"
#include "engine/legends/KyLegend.h"
#include "engine/legends/KyPieChartLegendElement.h"
#include "engine/legends/KySolidColorFillBoxLegendElement.h"
#include "engine/legends/KyTextLegendElement.h"
#include "engine/legends/KyVerticalBarLegendElement.h"
#include "engine/legends/KyVerticalLayoutLegendElement.h"
#include "engine/legends/LegendControl.h"

namespace kytest {

inline KySolidColorFillBoxLegendElement* Box(const std::string& name, int width, int height, COLORREF fill) {
  auto* box = new KySolidColorFillBoxLegendElement(name);
  box->SetWidth(width);
  box->SetHeight(height);
  box->GetFillSymbol()->SetColor(fill);
  return box;
}

inline KyTextLegendElement* Text(const std::string& name, const std::string& text) {
  auto* element = new KyTextLegendElement(name);
  element->SetText(text);
  return element;
}

}  // namespace kytest
