// BubbleChartDefine: how a chart layer draws bubble figures (draw type, plus
// the common size limits and series); owned and given away as
// PieChartDefine is.
#pragma once

#include "control/automation/KyChartDefineObject.h"
#include "engine/charts/KyBubbleChartDefine.h"

class BubbleChartDefine : public KyChartDefineObject<BubbleChartDefine, IBubbleChartDefine, KyBubbleChartDefine> {
 public:
  // 0 plain, 1 ball, 2 gradient; stored as given.
  HRESULT get_DrawType(KyBubbleChartDrawTypeEnum* pVal) override { return DrawTypeOf(pVal); }
  HRESULT put_DrawType(KyBubbleChartDrawTypeEnum newVal) override { return PutDrawType(newVal); }
};
