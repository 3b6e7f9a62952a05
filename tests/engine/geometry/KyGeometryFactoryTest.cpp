// The shared geometry factory: one object, SRID -1, builders that refuse
// what GEOS cannot build without throwing or leaking.
#include <gtest/gtest.h>

#include "engine/geometry/KyGeometryFactory.h"

namespace {

// Callers share the one object and its GEOS handle, so they must not free either.
TEST(KyGeometryFactoryTest, OneFactoryForTheProcess) {
  KyGeometryFactory* f = GetGeometryFactory();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetGeometryFactory(), f);
  EXPECT_NE(f->GetHandle(), nullptr);
}

TEST(KyGeometryFactoryTest, BuildsEveryKindWithTheFactorysSrid) {
  // The geometries built below are all used with this factory's own handle.
  KyGeometryFactory& f = *GetGeometryFactory();
  GEOSContextHandle_t h = f.GetHandle();
  std::vector<KyGeometry> holes;
  holes.push_back(f.CreateLinearRing({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}));
  // The shell and the holes are moved in, so the polygon takes them over. The area checked below
  // is 16 for the shell less 1 for the hole.
  KyGeometry polygon = f.CreatePolygon(f.CreateLinearRing({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}), std::move(holes));
  ASSERT_NE(polygon, nullptr);
  double area = 0;
  ASSERT_EQ(GEOSArea_r(h, polygon.get(), &area), 1);
  EXPECT_DOUBLE_EQ(area, 15.0);
  // GEOS itself starts a geometry with SRID 0, so -1 shows that the factory has set its own.
  EXPECT_EQ(GEOSGetSRID_r(h, polygon.get()), -1);

  std::vector<KyGeometry> polygons;
  // The polygon is moved into the list and is empty from here on; only the collection may be used
  // afterwards.
  polygons.push_back(std::move(polygon));
  KyGeometry multi = f.CreateCollection(GEOS_MULTIPOLYGON, std::move(polygons));
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(GEOSGeomTypeId_r(h, multi.get()), GEOS_MULTIPOLYGON);

  KyGeometry points = f.CreateMultiPoint({{0, 0}, {0, 0}, {3, 4}});
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(GEOSGetNumGeometries_r(h, points.get()), 3);  // repeated points kept

  std::vector<KyGeometry> lines;
  lines.push_back(f.CreateLineString({{0, 0}, {3, 4}}));
  KyGeometry multiLine = f.CreateCollection(GEOS_MULTILINESTRING, std::move(lines));
  ASSERT_NE(multiLine, nullptr);
  double length = 0;
  GEOSLength_r(h, multiLine.get(), &length);
  EXPECT_DOUBLE_EQ(length, 5.0);

  KyGeometry copy = f.Clone(multiLine.get());
  ASSERT_NE(copy, nullptr);
  // Equality compares the shapes only, so the SRID of the copy needs its own check.
  EXPECT_EQ(GEOSEquals_r(h, copy.get(), multiLine.get()), 1);
  EXPECT_EQ(GEOSGetSRID_r(h, copy.get()), -1);

  KyGeometry empty = f.CreateEmptyCollection(GEOS_GEOMETRYCOLLECTION);
  // An empty collection is a real geometry, unlike the null that stands for a refusal.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GEOSisEmpty_r(h, empty.get()), 1);
}

TEST(KyGeometryFactoryTest, RefusesWhatGeosCannotBuild) {
  KyGeometryFactory& f = *GetGeometryFactory();
  // The factory is shared by the whole process, so an error left by earlier calls would make the
  // check for a message below pass for nothing.
  f.ClearError();
  EXPECT_EQ(f.CreateLineString({{1, 1}}), nullptr);  // one point
  EXPECT_FALSE(f.GetLastError().empty());
  EXPECT_EQ(f.CreateLinearRing({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), nullptr);  // open
  // A ring that was refused comes back as null, so passing it straight on as a shell must be
  // refused as well.
  EXPECT_EQ(f.CreatePolygon(nullptr, {}), nullptr);
  // A line where a ring belongs, a polygon among lines: refused, and what
  // was handed over is freed (checked under the sanitizers).
  EXPECT_EQ(f.CreatePolygon(f.CreateLineString({{0, 0}, {1, 1}}), {}), nullptr);
  std::vector<KyGeometry> mixed;
  mixed.push_back(f.CreateLineString({{0, 0}, {1, 1}}));
  // One part of the wrong kind is enough to refuse the whole collection, although the line before
  // it would fit.
  mixed.push_back(f.CreatePoint(2, 2));
  EXPECT_EQ(f.CreateCollection(GEOS_MULTILINESTRING, std::move(mixed)), nullptr);
}

}  // namespace
