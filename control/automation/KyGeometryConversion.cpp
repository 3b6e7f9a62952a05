// Geometry conversions between point lists and GEOS.
#include "control/automation/KyGeometryConversion.h"

#include <cstddef>

namespace {

// Exact comparison without tolerance: points that differ in the last bit stay distinct, and a NaN
// coordinate equals nothing, not even itself.
bool Same(const KyPoint2D& a, const KyPoint2D& b) { return a.x == b.x && a.y == b.y; }

// Only neighbours are compared, so A A B A becomes A B A and a ring keeps its closing point.
std::vector<KyPoint2D> WithoutRepeats(const std::vector<KyPoint2D>& points) {
  std::vector<KyPoint2D> out;
  // One extra place for the closing point KyBuildPolygonGeometry may append.
  out.reserve(points.size() + 1);
  for (const KyPoint2D& p : points)
    if (out.empty() || !Same(out.back(), p)) out.push_back(p);
  return out;
}

// Overwrites out, so one vector can serve several rings; after a failure it may be partly filled.
// The sequence still belongs to the line and is not freed here.
bool ReadSequence(GEOSContextHandle_t h, const GEOSGeometry* line, std::vector<KyPoint2D>& out) {
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, line);
  unsigned int n = 0;
  if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &n)) return false;
  out.resize(n);
  for (unsigned int i = 0; i < n; ++i)
    if (!GEOSCoordSeq_getXY_r(h, seq, i, &out[i].x, &out[i].y)) return false;
  return true;
}

// Polygon or multipolygon parts, one polygon after the other.
bool ReadPolygon(GEOSContextHandle_t h, const GEOSGeometry* polygon, KyPointParts& parts) {
  // GEOS answers -1 on an error.
  const int holes = GEOSGetNumInteriorRings_r(h, polygon);
  if (holes < 0) return false;
  std::vector<KyPoint2D> ring;
  for (int i = 0; i < holes; ++i) {
    if (!ReadSequence(h, GEOSGetInteriorRingN_r(h, polygon, i), ring)) return false;
    parts.push_back(ring);
  }
  const GEOSGeometry* shell = GEOSGetExteriorRing_r(h, polygon);
  if (!shell || !ReadSequence(h, shell, ring)) return false;
  // An empty polygon has an empty shell and adds no part.
  if (!ring.empty()) parts.push_back(ring);
  return true;
}

}  // namespace

KyGeometry KyBuildPointGeometry(const std::vector<KyPoint2D>& points) {
  return GetGeometryFactory()->CreateMultiPoint(points);
}

KyGeometry KyBuildLineGeometry(const KyPointParts& parts) {
  KyGeometryFactory& f = *GetGeometryFactory();
  std::vector<KyGeometry> lines;
  lines.reserve(parts.size());
  for (const auto& part : parts) {
    // Dropping repeats can shorten a part below what GEOS takes: A A becomes the single point A
    // and is refused.
    KyGeometry line = f.CreateLineString(WithoutRepeats(part));
    // One refused part fails the whole build; no partial geometry is returned.
    if (!line) return nullptr;
    lines.push_back(std::move(line));
  }
  return f.CreateCollection(GEOS_MULTILINESTRING, std::move(lines));
}

// Works in three passes: make the rings, find which rings hold which, then assemble the polygons.
// Four nested squares with sides 10, 6, 4 and 2 have 0, 1, 2 and 3 holders, so the second and
// fourth are holes. The fourth lies in the shells of area 100 and 16 and goes to the one of 16.
// The result is two polygons with one hole each.
KyGeometry KyBuildPolygonGeometry(const KyPointParts& parts) {
  KyGeometryFactory& f = *GetGeometryFactory();
  GEOSContextHandle_t h = f.GetHandle();
  const std::size_t n = parts.size();
  std::vector<KyGeometry> rings;
  std::vector<KyGeometry> alone;  // each ring as a polygon of its own, for the containment tests
  std::vector<double> areas(n, 0.0);
  for (const auto& part : parts) {
    std::vector<KyPoint2D> points = WithoutRepeats(part);
    if (!points.empty() && !Same(points.front(), points.back())) points.push_back(points.front());
    KyGeometry ring = f.CreateLinearRing(points);
    // The polygon takes over the ring it is given, so a second ring is made from the same points
    // and the first stays usable.
    KyGeometry shape = ring ? f.CreatePolygon(f.CreateLinearRing(points), {}) : nullptr;
    if (!ring || !shape) return nullptr;
    // The ring is not yet in the list, so the list's size is its index. The area must therefore be
    // stored before the push below.
    GEOSArea_r(h, shape.get(), &areas[rings.size()]);
    rings.push_back(std::move(ring));
    alone.push_back(std::move(shape));
  }
  // A ring inside an odd number of the others is a hole.
  std::vector<bool> hole(n, false);
  // For ring i, the indices of the rings whose area contains it.
  std::vector<std::vector<std::size_t>> holders(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      // GEOS answers 1 for yes, 0 for no and 2 for an error. A polygon does not contain its own
      // outline, so two identical rings do not hold each other.
      const char c = GEOSContains_r(h, alone[j].get(), rings[i].get());
      if (c == 2) return nullptr;
      if (c == 1) holders[i].push_back(j);
    }
    hole[i] = holders[i].size() % 2 == 1;
  }
  // Each hole goes to the smallest shell holding it: a hole given to every
  // shell would make polygons with holes outside their shells (invalid).
  std::vector<std::vector<std::size_t>> holesOf(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!hole[i]) continue;
    // The value n, one past the last index, means that no shell was found yet. Of shells with
    // equal areas the first one stays.
    std::size_t best = n;
    for (std::size_t j : holders[i])
      if (!hole[j] && (best == n || areas[j] < areas[best])) best = j;
    if (best < n) holesOf[best].push_back(i);
  }
  std::vector<KyGeometry> polygons;
  for (std::size_t i = 0; i < n; ++i) {
    if (hole[i]) continue;
    std::vector<KyGeometry> holes;
    // Cloned because the polygon takes ownership while the rings list keeps its own copies.
    for (std::size_t k : holesOf[i]) holes.push_back(f.Clone(rings[k].get()));
    KyGeometry polygon = f.CreatePolygon(f.Clone(rings[i].get()), std::move(holes));
    if (!polygon) return nullptr;
    polygons.push_back(std::move(polygon));
  }
  return f.CreateCollection(GEOS_MULTIPOLYGON, std::move(polygons));
}

bool KyReadPointGeometry(const GEOSGeometry* geometry, std::vector<KyPoint2D>& points) {
  if (!geometry) return false;
  GEOSContextHandle_t h = GetGeometryFactory()->GetHandle();
  const int type = GEOSGeomTypeId_r(h, geometry);
  // A general geometry collection is refused even when it holds nothing but points.
  if (type != GEOS_POINT && type != GEOS_MULTIPOINT) return false;
  std::vector<KyPoint2D> out;
  // GEOS counts a single geometry as one, with itself at index 0, so both kinds share the loop.
  const int n = GEOSGetNumGeometries_r(h, geometry);
  for (int i = 0; i < n; ++i) {
    const GEOSGeometry* point = GEOSGetGeometryN_r(h, geometry, i);
    if (!point || GEOSisEmpty_r(h, point) == 1) continue;  // an empty point has no x
    KyPoint2D p{};
    if (!GEOSGeomGetX_r(h, point, &p.x) || !GEOSGeomGetY_r(h, point, &p.y)) return false;
    out.push_back(p);
  }
  // Handed over only after every point was read, so a failure halfway leaves the caller's list as
  // it was.
  points = std::move(out);
  return true;
}

bool KyReadLineGeometry(const GEOSGeometry* geometry, KyPointParts& parts) {
  if (!geometry) return false;
  GEOSContextHandle_t h = GetGeometryFactory()->GetHandle();
  const int type = GEOSGeomTypeId_r(h, geometry);
  // A bare linear ring has a type of its own in GEOS and is refused here.
  if (type != GEOS_LINESTRING && type != GEOS_MULTILINESTRING) return false;
  KyPointParts out;
  const int n = GEOSGetNumGeometries_r(h, geometry);
  for (int i = 0; i < n; ++i) {
    std::vector<KyPoint2D> part;
    if (!ReadSequence(h, GEOSGetGeometryN_r(h, geometry, i), part)) return false;
    // Empty line strings are skipped, so a part's index can be lower than its index in the
    // geometry.
    if (!part.empty()) out.push_back(std::move(part));
  }
  parts = std::move(out);
  return true;
}

bool KyReadPolygonGeometry(const GEOSGeometry* geometry, KyPointParts& parts) {
  if (!geometry) return false;
  GEOSContextHandle_t h = GetGeometryFactory()->GetHandle();
  const int type = GEOSGeomTypeId_r(h, geometry);
  if (type != GEOS_POLYGON && type != GEOS_MULTIPOLYGON) return false;
  // Holes and shells end up in one flat list without a mark; KyBuildPolygonGeometry tells them
  // apart again by containment.
  KyPointParts out;
  const int n = GEOSGetNumGeometries_r(h, geometry);
  for (int i = 0; i < n; ++i)
    if (!ReadPolygon(h, GEOSGetGeometryN_r(h, geometry, i), out)) return false;
  parts = std::move(out);
  return true;
}
