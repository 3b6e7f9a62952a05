// Coordinate.
#include "control/automation/Coordinate.h"

#include "control/automation/KyAutomation.h"

HRESULT Coordinate::get_X(DOUBLE* pVal) { return KyOut(pVal, dX_); }

// Any double is stored as given, without a range check; the change stays in this object.
HRESULT Coordinate::put_X(DOUBLE newVal) {
  dX_ = newVal;
  return S_OK;
}

HRESULT Coordinate::get_Y(DOUBLE* pVal) { return KyOut(pVal, dY_); }

HRESULT Coordinate::put_Y(DOUBLE newVal) {
  dY_ = newVal;
  return S_OK;
}
