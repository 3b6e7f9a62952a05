// A bubble chart definition: every value of a figure is one bubble about the
// figure's point, sized from the value against the layer's value range.
#pragma once

#include "engine/charts/KyChartDefine.h"

class KyBubbleChartDefine : public KyChartDefine {
 public:
  KyBubbleChartDefine() : KyChartDefine(kBubble) {}
};
