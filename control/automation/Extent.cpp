// Extent.
#include "control/automation/Extent.h"

#include "control/automation/KyAutomation.h"

HRESULT Extent::get_MinX(DOUBLE* pVal) { return KyOut(pVal, box_.xmin); }

HRESULT Extent::put_MinX(DOUBLE newVal) {
  box_.xmin = KyNarrow(newVal);
  return S_OK;
}

HRESULT Extent::get_MinY(DOUBLE* pVal) { return KyOut(pVal, box_.ymin); }

HRESULT Extent::put_MinY(DOUBLE newVal) {
  box_.ymin = KyNarrow(newVal);
  return S_OK;
}

HRESULT Extent::get_MaxX(DOUBLE* pVal) { return KyOut(pVal, box_.xmax); }

// Each put changes one side alone, so a box being moved may have its minimum above its maximum
// between two puts.
HRESULT Extent::put_MaxX(DOUBLE newVal) {
  box_.xmax = KyNarrow(newVal);
  return S_OK;
}

HRESULT Extent::get_MaxY(DOUBLE* pVal) { return KyOut(pVal, box_.ymax); }

HRESULT Extent::put_MaxY(DOUBLE newVal) {
  box_.ymax = KyNarrow(newVal);
  return S_OK;
}
