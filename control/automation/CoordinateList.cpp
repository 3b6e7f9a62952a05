// CoordinateList.
#include "control/automation/CoordinateList.h"

#include "control/automation/Coordinate.h"
#include "control/automation/KyAutomation.h"

HRESULT CoordinateList::get_Count(LONG* pVal) { return KyOut(pVal, vecPoints_.size()); }

HRESULT CoordinateList::Add(DOUBLE X, DOUBLE Y) {
  return KyGuard([&] {
    vecPoints_.push_back({X, Y});
    return S_OK;
  });
}

HRESULT CoordinateList::Clear() {
  // Coordinates handed out earlier by Get keep their values, since each holds its own X and Y.
  vecPoints_.clear();
  return S_OK;
}

HRESULT CoordinateList::Get(LONG Index, ICoordinate** pVal) {
  return KyHandOut<Coordinate>(pVal, [&](Coordinate& c) {
    // Returning here leaves the new Coordinate at its starting point: with 3 points, both Get(3)
    // and Get(-1) end on this line.
    if (Index < 0 || static_cast<std::size_t>(Index) >= vecPoints_.size()) return;
    c.put_X(vecPoints_[static_cast<std::size_t>(Index)].x);
    c.put_Y(vecPoints_[static_cast<std::size_t>(Index)].y);
  });
}
