/*
 * Reads and writes the start angle and 3D height of a pie definition through the base class's Read
 * and Write.
 */
#include "control/automation/PieChartDefine.h"

HRESULT PieChartDefine::get_StartAngle(DOUBLE* pVal) {
  return Read(pVal, DOUBLE{0}, [](const KyPieChartDefine& m) { return static_cast<DOUBLE>(m.GetStartAngle()); });
}

HRESULT PieChartDefine::put_StartAngle(DOUBLE newVal) {
  // Narrowing loses digits: 0.1 reads back as about 0.1000000015.
  return Write([&](KyPieChartDefine& m) { m.SetStartAngle(KyNarrow(newVal)); });
}

HRESULT PieChartDefine::get_Height3D(LONG* pVal) {
  return Read(pVal, LONG{0}, [](const KyPieChartDefine& m) { return static_cast<LONG>(m.GetHeight3D()); });
}

HRESULT PieChartDefine::put_Height3D(LONG newVal) {
  return Write([&](KyPieChartDefine& m) { m.SetHeight3D(newVal); });
}
