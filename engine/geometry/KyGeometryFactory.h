// The one geometry factory of the process on GEOS's stable C interface: one
// GEOS context (floating precision, SRID -1 on every geometry it builds),
// made on first use and kept as long as the module is loaded. Geometries are held by KyGeometry,
// which gives them back to the factory's context when it goes.
//
// GEOS refuses what it cannot build (a line of one point, an open ring) by a
// null result and an error text, never by an exception across this interface.
// Threads: one thread at a time (the automation members on the window thread).
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>
#include <vector>

#include "core/types/KyPoint2D.h"

struct KyGeometryDeleter {
  void operator()(GEOSGeometry* geometry) const;
};
using KyGeometry = std::unique_ptr<GEOSGeometry, KyGeometryDeleter>;

class KyGeometryFactory {
 public:
  static constexpr int kSrid = -1;

  KyGeometryFactory();
  ~KyGeometryFactory();
  KyGeometryFactory(const KyGeometryFactory&) = delete;
  KyGeometryFactory& operator=(const KyGeometryFactory&) = delete;

  // The context every call on the factory's geometries goes through.
  GEOSContextHandle_t GetHandle() const { return hContext_; }

  // Builders: null on failure, with GEOS's text in GetLastError(). Points
  // are taken as given, two-dimensional.
  KyGeometry CreatePoint(double x, double y);
  KyGeometry CreateMultiPoint(const std::vector<KyPoint2D>& points);
  KyGeometry CreateLineString(const std::vector<KyPoint2D>& points);
  // The ring must be closed and have at least four points.
  KyGeometry CreateLinearRing(const std::vector<KyPoint2D>& points);
  // Takes over the rings, also when it fails.
  KyGeometry CreatePolygon(KyGeometry shell, std::vector<KyGeometry> holes);
  // GEOS_MULTIPOINT, GEOS_MULTILINESTRING, GEOS_MULTIPOLYGON or
  // GEOS_GEOMETRYCOLLECTION; takes over the members, also when it fails.
  KyGeometry CreateCollection(int type, std::vector<KyGeometry> members);
  KyGeometry CreateEmptyCollection(int type);
  KyGeometry Clone(const GEOSGeometry* geometry);
  // A result of a GEOS operation made on this context, given the factory's SRID.
  KyGeometry Adopt(GEOSGeometry* geometry);

  // GEOS's text for the last failure on this context; cleared by ClearError.
  const std::string& GetLastError() const { return strLastError_; }
  void ClearError() { strLastError_.clear(); }

 private:
  static void OnError(const char* message, void* self);

  GEOSContextHandle_t hContext_ = nullptr;
  std::string strLastError_;
};

// The factory of the process: made on the first call, the same object on
// every later one; callers never delete it.
KyGeometryFactory* GetGeometryFactory();
