/*
 * Copies a point into a new Coordinate, which keeps no link to its source.
 */
#include "control/automation/KyGraphicElementObject.h"

#include "control/automation/Coordinate.h"

HRESULT KyHandOutCoordinate(const KyPoint2D& p, ICoordinate** pVal) {
  return KyHandOut<Coordinate>(pVal, [&](Coordinate& c) {
    c.put_X(p.x);
    c.put_Y(p.y);
  });
}
