// The point lists of elements crossing the automation boundary, written once
// for the polyline and polygon kinds (their list getters and setters are one
// operation) and the point kind.
#pragma once

#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyGeometryConversion.h"
#include "core/graphic/KyMultiPartList.h"

// The parts as point lists, in order.
KyPointParts KyPartsOf(const KyMultiPartList& parts);
// Clear, then one new part per list, taken as given (open rings and parts of
// no or one point are kept).
void KyReplaceParts(KyMultiPartList& parts, const KyPointParts& lists);
// A new CoordinateListCollection holding a copy of each part.
HRESULT KyHandOutParts(const KyMultiPartList& parts, ICoordinateListCollection** pVal);
// The lists of a CoordinateListCollection a host passes in; false for a null,
// foreign or empty one.
bool KyListsIn(ICoordinateListCollection* collection, KyPointParts& out);
// The points of a CoordinateList; false for a null, foreign or empty one.
bool KyPointsIn(ICoordinateList* list, std::vector<KyPoint2D>& out);
