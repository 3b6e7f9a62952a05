// Point lists to GEOS geometries and back, on the shared geometry factory:
// how feature records and graphic elements cross to the spatial operations.
//
//   points -> multipoint (repeated points kept)
//   parts  -> multi line string (a point equal to the one before it dropped)
//   parts  -> multi polygon: rings closed where open; a ring inside an odd
//             number of the others is a hole, the rest are shells, and each
//             hole goes to the smallest shell that holds it
// Builders give null when GEOS refuses a part (a line of one point, a ring
// of fewer than three distinct points). Readers give false for geometries of
// another kind, out untouched.
#pragma once

#include <vector>

#include "core/types/KyPoint2D.h"
#include "engine/geometry/KyGeometryFactory.h"

using KyPointParts = std::vector<std::vector<KyPoint2D>>;

KyGeometry KyBuildPointGeometry(const std::vector<KyPoint2D>& points);
KyGeometry KyBuildLineGeometry(const KyPointParts& parts);
KyGeometry KyBuildPolygonGeometry(const KyPointParts& parts);

// A point or multipoint: each point, in order.
bool KyReadPointGeometry(const GEOSGeometry* geometry, std::vector<KyPoint2D>& points);
// A line string or multi line string: one part per line string.
bool KyReadLineGeometry(const GEOSGeometry* geometry, KyPointParts& parts);
// A polygon or multi polygon: per polygon its holes, then its shell, each
// ring with its closing point.
bool KyReadPolygonGeometry(const GEOSGeometry* geometry, KyPointParts& parts);
