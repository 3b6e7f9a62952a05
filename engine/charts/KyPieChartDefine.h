// A pie chart definition: every figure is one pie per series about the
// figure's point, the slices starting at the start angle (GDI+ degrees,
// clockwise from the positive x axis); the 3D style gives pies walls of up to
// the 3D height.
#pragma once

#include "engine/charts/KyChartDefine.h"

class KyPieChartDefine : public KyChartDefine {
 public:
  KyPieChartDefine() : KyChartDefine(kPie) {}

  void SetStartAngle(float degrees) { fStartAngle_ = degrees; }
  float GetStartAngle() const { return fStartAngle_; }
  void SetHeight3D(std::int32_t pixels) { nHeight3D_ = pixels; }
  std::int32_t GetHeight3D() const { return nHeight3D_; }

 private:
  float fStartAngle_ = 0;
  std::int32_t nHeight3D_ = 10;
};
