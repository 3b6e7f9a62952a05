// PieChartDefine: how a chart layer draws pie figures (draw type, start
// angle, 3D height, plus the common size limits and series). A new one owns
// its definition until IChartLayer::SetChartDefine gives it to a layer; it
// then changes that layer's definition for as long as the layer holds it.
#pragma once

#include "control/automation/KyChartDefineObject.h"
#include "engine/charts/KyPieChartDefine.h"

class PieChartDefine : public KyChartDefineObject<PieChartDefine, IPieChartDefine, KyPieChartDefine> {
 public:
  // 0 plain, 1 gradient, 2 3D; stored as given.
  HRESULT get_DrawType(KyPieChartDrawTypeEnum* pVal) override { return DrawTypeOf(pVal); }
  HRESULT put_DrawType(KyPieChartDrawTypeEnum newVal) override { return PutDrawType(newVal); }
  // Kept as the nearest 32-bit float.
  HRESULT get_StartAngle(DOUBLE* pVal) override;
  HRESULT put_StartAngle(DOUBLE newVal) override;
  HRESULT get_Height3D(LONG* pVal) override;
  HRESULT put_Height3D(LONG newVal) override;
};
