// The shared geometry factory: one GEOS context, builders that take
// ownership the way GEOS does and hand it on in KyGeometry.
#include "engine/geometry/KyGeometryFactory.h"

namespace {

KyGeometryFactory* g_GeometryFactory = nullptr;

// A coordinate sequence of the points, x and y only; null on failure.
GEOSCoordSequence* MakeSequence(GEOSContextHandle_t h, const std::vector<KyPoint2D>& points) {
  // KyPoint2D is two packed doubles: the buffer GEOS copies from.
  return GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double*>(points.data()),
                                       static_cast<unsigned int>(points.size()), 0, 0);
}

std::vector<GEOSGeometry*> Release(std::vector<KyGeometry>& members) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(members.size());
  for (KyGeometry& m : members) raw.push_back(m.release());
  return raw;
}

}  // namespace

void KyGeometryDeleter::operator()(GEOSGeometry* geometry) const {
  if (geometry) GEOSGeom_destroy_r(GetGeometryFactory()->GetHandle(), geometry);
}

KyGeometryFactory::KyGeometryFactory() {
  hContext_ = GEOS_init_r();
  if (hContext_) GEOSContext_setErrorMessageHandler_r(hContext_, &KyGeometryFactory::OnError, this);
}

KyGeometryFactory::~KyGeometryFactory() {
  if (hContext_) GEOS_finish_r(hContext_);
}

void KyGeometryFactory::OnError(const char* message, void* self) {
  static_cast<KyGeometryFactory*>(self)->strLastError_ = message ? message : "GEOS error";
}

KyGeometry KyGeometryFactory::Adopt(GEOSGeometry* geometry) {
  if (geometry) GEOSSetSRID_r(hContext_, geometry, kSrid);
  return KyGeometry(geometry);
}

KyGeometry KyGeometryFactory::CreatePoint(double x, double y) {
  return Adopt(GEOSGeom_createPointFromXY_r(hContext_, x, y));
}

KyGeometry KyGeometryFactory::CreateMultiPoint(const std::vector<KyPoint2D>& points) {
  std::vector<KyGeometry> members;
  members.reserve(points.size());
  for (const KyPoint2D& p : points) {
    KyGeometry point = CreatePoint(p.x, p.y);
    if (!point) return nullptr;
    members.push_back(std::move(point));
  }
  return CreateCollection(GEOS_MULTIPOINT, std::move(members));
}

KyGeometry KyGeometryFactory::CreateLineString(const std::vector<KyPoint2D>& points) {
  GEOSCoordSequence* seq = MakeSequence(hContext_, points);
  if (!seq) return nullptr;
  return Adopt(GEOSGeom_createLineString_r(hContext_, seq));  // takes the sequence, also on failure
}

KyGeometry KyGeometryFactory::CreateLinearRing(const std::vector<KyPoint2D>& points) {
  GEOSCoordSequence* seq = MakeSequence(hContext_, points);
  if (!seq) return nullptr;
  return Adopt(GEOSGeom_createLinearRing_r(hContext_, seq));
}

KyGeometry KyGeometryFactory::CreatePolygon(KyGeometry shell, std::vector<KyGeometry> holes) {
  // Only rings reach GEOS: what it refuses after taking them over cannot be
  // given back safely, so nothing it would refuse is handed to it.
  if (!shell || GEOSGeomTypeId_r(hContext_, shell.get()) != GEOS_LINEARRING) return nullptr;
  for (const KyGeometry& hole : holes)
    if (!hole || GEOSGeomTypeId_r(hContext_, hole.get()) != GEOS_LINEARRING) return nullptr;
  std::vector<GEOSGeometry*> raw = Release(holes);
  return Adopt(GEOSGeom_createPolygon_r(hContext_, shell.release(), raw.data(), static_cast<unsigned>(raw.size())));
}

KyGeometry KyGeometryFactory::CreateCollection(int type, std::vector<KyGeometry> members) {
  // The members must suit the kind (see CreatePolygon for why it is checked here).
  int memberType = -1;
  switch (type) {
    case GEOS_MULTIPOINT:
      memberType = GEOS_POINT;
      break;
    case GEOS_MULTILINESTRING:
      memberType = GEOS_LINESTRING;
      break;
    case GEOS_MULTIPOLYGON:
      memberType = GEOS_POLYGON;
      break;
    case GEOS_GEOMETRYCOLLECTION:
      break;
    default:
      return nullptr;
  }
  for (const KyGeometry& m : members) {
    if (!m) return nullptr;
    if (memberType >= 0 && GEOSGeomTypeId_r(hContext_, m.get()) != memberType) return nullptr;
  }
  std::vector<GEOSGeometry*> raw = Release(members);
  return Adopt(GEOSGeom_createCollection_r(hContext_, type, raw.data(), static_cast<unsigned>(raw.size())));
}

KyGeometry KyGeometryFactory::CreateEmptyCollection(int type) {
  return Adopt(GEOSGeom_createEmptyCollection_r(hContext_, type));
}

KyGeometry KyGeometryFactory::Clone(const GEOSGeometry* geometry) {
  if (!geometry) return nullptr;
  return Adopt(GEOSGeom_clone_r(hContext_, geometry));
}

KyGeometryFactory* GetGeometryFactory() {
  // Made once even when two apartments ask at the same time. It goes only
  // with the module (at exit, or when an unused module is unloaded, when no
  // object of the module and so no geometry is left): a module loaded again
  // would otherwise leave one context behind per load.
  static KyGeometryFactory factory;
  static KyGeometryFactory* const published = g_GeometryFactory = &factory;
  return published;
}
