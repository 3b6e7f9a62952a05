// Spatial operations from a host on geometries taken from shape layers: a
// table of predicates, measures and operations with the results GEOS gives
// (its conventions: a buffer of 8 segments per quarter circle is a 32-gon),
// tolerances stated per case; the polygon ring rule; the same by name.
#include <shapefil.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/control/automation/KyByName.h"
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

using Parts = std::vector<Ring>;

// The ring runs clockwise from the lower left corner and repeats its first point to close itself,
// so Square(0, 0, 2, 2) has five points. Holes built with it run the same way as outer rings, so
// in record F the direction tells nothing of a ring's role; only the nesting does.
Ring Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

// Writes path.shp with one shape per record and a path.dbf beside it, and returns the name of the
// .shp. Record number, ID value and the row number later given to Take are the same.
std::string Write(const std::string& path, int type, const std::vector<Parts>& records) {
  SHPHandle shp = SHPCreate((path + ".shp").c_str(), type);
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    std::vector<int> starts;
    std::vector<double> x, y;
    // The parts are laid end to end in x and y, and starts keeps the index of each part's first
    // vertex: the three five-point rings of F start at 0, 5 and 10.
    for (const Ring& part : records[r]) {
      starts.push_back(static_cast<int>(x.size()));
      for (const auto& [px, py] : part) {
        x.push_back(px);
        y.push_back(py);
      }
    }
    // Point shapes have no parts, so their part count is 0 and only the vertices are passed.
    const bool points = type == SHPT_POINT || type == SHPT_MULTIPOINT;
    SHPObject* o = SHPCreateObject(type, r, points ? 0 : static_cast<int>(starts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    // Entity -1 appends, so the shapes are stored in the order of the vector.
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
  }
  SHPClose(shp);
  // The table needs one row per shape, in the same order, since the two files are joined by record
  // number alone.
  DBFHandle dbf = DBFCreate((path + ".dbf").c_str());
  DBFAddField(dbf, "ID", FTInteger, 4, 0);
  for (int r = 0; r < static_cast<int>(records.size()); ++r) DBFWriteIntegerAttribute(dbf, r, 0, r);
  DBFClose(dbf);
  return path + ".shp";
}

// Loads three small layers before each test and keeps one operator per geometry under a letter, so
// that the tests can be written as short tables of letters.
class KySpatialOperatorHostTest : public KyMapHostTest {
 protected:
  // The control must be hosted before layers can be added. A failed ASSERT here ends the set-up,
  // and gtest then skips the test body, so no test runs on a half-filled ops_.
  void SetUp() override {
    KyMapHostTest::SetUp();
    Host();
    // Polygons: A (0,0)-(2,2), B overlapping it, C far away, D touching A,
    // E inside A, and F: three nested rings (outer, hole, island).
    ASSERT_TRUE(AddLayer("areas", Write(strTemp_ + "/areas", SHPT_POLYGON,
                                        {{Square(0, 0, 2, 2)},
                                         {Square(1, 1, 3, 3)},
                                         {Square(10, 10, 11, 11)},
                                         {Square(2, 0, 4, 2)},
                                         {Square(0.5, 0.5, 1.5, 1.5)},
                                         {Square(0, 0, 10, 10), Square(2, 2, 8, 8), Square(4, 4, 6, 6)}})));
    // L crosses A at half height, from x = -1 to 3. Z runs from (0, 0) to (4, 0) with two peaks of
    // 0.01, small enough for Simplify to remove.
    ASSERT_TRUE(AddLayer("lines", Write(strTemp_ + "/lines", SHPT_ARC,
                                        {{{{-1, 1}, {3, 1}}}, {{{0, 0}, {1, 0.01}, {2, 0}, {3, 0.01}, {4, 0}}}})));
    ASSERT_TRUE(AddLayer("points", Write(strTemp_ + "/points", SHPT_POINT, {{{{1, 1}}}, {{{5, 5}}}})));
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    // The letters follow the order of the records above: A is row 0, F is row 5. A polygon added
    // in between shifts the letters after it.
    for (int i = 0; i < 6; ++i) ops_.emplace(names[i], Take("areas", i));
    ops_.emplace("L", Take("lines", 0));
    ops_.emplace("Z", Take("lines", 1));
    ops_.emplace("P", Take("points", 0));
    ops_.emplace("Q", Take("points", 1));
  }

  // Goes from layer to table to row, loads the row and then asks it for the operator. The layer,
  // table and row wrappers are released on return, so the operator has to work without them. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  CComPtr<ISpatialOperator> Take(const std::string& layer, LONG fid) {
    CComPtr<IShapeMapLayer> l;
    CComPtr<IShapeTable> table;
    CComPtr<IShapeRow> row;
    CComPtr<ISpatialOperator> op;
    EXPECT_EQ(GetLayers()->GetLayerAsShapeMap(Text(layer).Get(), &l), S_OK);
    EXPECT_EQ(l->get_ShapeTable(&table), S_OK);
    EXPECT_EQ(table->GetRow(fid, &row), S_OK);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    EXPECT_EQ(row->Load(&loaded), S_OK);
    EXPECT_EQ(row->ToSpatialOperator(&op), S_OK);
    EXPECT_TRUE(op) << layer << fid;
    return op;
  }

  // Looking up a letter that is not there inserts a null pointer instead of failing, so a new
  // letter must be added in SetUp first.
  std::map<std::string, CComPtr<ISpatialOperator>> ops_;
};

// Starts from -1, which no area can be, so a getter that leaves its result unwritten is noticed.
double Area(ISpatialOperator* op) {
  double a = -1;
  EXPECT_EQ(op->get_Area(&a), S_OK);
  return a;
}

// A null coordinate gives NaN for both numbers. NaN equals nothing and lies in no range, so the
// caller's check fails instead of the test crashing.
std::pair<double, double> XY(ICoordinate* c) {
  double x = NAN, y = NAN;
  if (c) {
    c->get_X(&x);
    c->get_Y(&y);
  }
  return {x, y};
}

TEST_F(KySpatialOperatorHostTest, PredicatesFollowGeos) {
  using Test = HRESULT (ISpatialOperator::*)(ISpatialOperator*, VARIANT_BOOL*);
  // Each row calls a's method with b as the argument, and the order counts: E is within A, not A
  // within E. A and D share only the edge x = 2, so they touch and are not disjoint. A and E do
  // not overlap, because one holds the other.
  const struct {
    const char* a;
    const char* name;
    Test test;
    const char* b;
    bool expected;
  } cases[] = {
      {"A", "Intersect", &ISpatialOperator::Intersect, "B", true},
      {"A", "Intersect", &ISpatialOperator::Intersect, "C", false},
      {"A", "Disjoint", &ISpatialOperator::Disjoint, "C", true},
      {"A", "Disjoint", &ISpatialOperator::Disjoint, "D", false},
      {"A", "Touch", &ISpatialOperator::Touch, "D", true},
      {"A", "Touch", &ISpatialOperator::Touch, "B", false},
      {"A", "Overlap", &ISpatialOperator::Overlap, "B", true},
      {"A", "Overlap", &ISpatialOperator::Overlap, "E", false},
      {"E", "Within", &ISpatialOperator::Within, "A", true},
      {"A", "Within", &ISpatialOperator::Within, "E", false},
      {"A", "Contain", &ISpatialOperator::Contain, "E", true},
      {"A", "Contain", &ISpatialOperator::Contain, "P", true},
      {"L", "Cross", &ISpatialOperator::Cross, "A", true},
      {"L", "Cross", &ISpatialOperator::Cross, "C", false},
  };
  for (const auto& c : cases) {
    // Preset to true, so a row that expects false passes only if the call wrote its answer.
    VARIANT_BOOL got = VARIANT_TRUE;
    ASSERT_EQ((ops_[c.a]->*c.test)(ops_[c.b], &got), S_OK);
    EXPECT_EQ(got, c.expected ? VARIANT_TRUE : VARIANT_FALSE) << c.a << " " << c.name << " " << c.b;
  }
  VARIANT_BOOL got = VARIANT_TRUE;
  EXPECT_EQ(ops_["A"]->Intersect(nullptr, &got), S_OK);  // no other geometry: no
  EXPECT_EQ(got, VARIANT_FALSE);
}

TEST_F(KySpatialOperatorHostTest, MeasuresAndOperations) {
  ISpatialOperator* a = ops_["A"];
  double v = 0;
  EXPECT_DOUBLE_EQ(Area(a), 4.0);
  ASSERT_EQ(a->get_Length(&v), S_OK);
  EXPECT_DOUBLE_EQ(v, 8.0);
  ASSERT_EQ(a->DistanceTo(ops_["C"], &v), S_OK);
  // The nearest corners are (2, 2) and (10, 10), 8 apart each way: the root of 64 + 64.
  EXPECT_NEAR(v, std::sqrt(128.0), 1e-12);
  VARIANT_BOOL b = VARIANT_FALSE;
  ASSERT_EQ(a->get_SimpleGeometry(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);

  // A and B have area 4 each and share 1, so the union is 4 + 4 - 1 = 7 and the difference 4 - 1 =
  // 3. Their hull is the 3x3 square around both less two corner triangles of 0.5 each: 8.
  const struct {
    const char* name;
    std::function<HRESULT(ISpatialOperator**)> make;
    double area, tolerance;
  } constructive[] = {
      {"intersection", [&](ISpatialOperator** r) { return a->Intersection(ops_["B"], r); }, 1.0, 1e-12},
      {"union", [&](ISpatialOperator** r) { return a->Union(ops_["B"], r); }, 7.0, 1e-12},
      {"difference", [&](ISpatialOperator** r) { return a->Difference(ops_["B"], r); }, 3.0, 1e-12},
      {"hull of A and B",
       [&](ISpatialOperator** r) {
         // The union is released when the lambda returns, so the hull must not depend on it.
         CComPtr<ISpatialOperator> both;
         a->Union(ops_["B"], &both);
         return both->ConvexHull(r);
       },
       8.0, 1e-12},
      // 32 segments on the unit circle: 16 sin(pi / 16).
      {"buffer of a point", [&](ISpatialOperator** r) { return ops_["P"]->Buffer(1, 8, r); }, 16 * std::sin(M_PI / 16),
       1e-9},
  };
  for (const auto& c : constructive) {
    CComPtr<ISpatialOperator> result;
    ASSERT_EQ(c.make(&result), S_OK) << c.name;
    ASSERT_TRUE(result) << c.name;
    EXPECT_NEAR(Area(result), c.area, c.tolerance) << c.name;
    // Preset to a type no row expects, so an unwritten result fails.
    KyGeometryTypeEnum type = KyPointGeometry;
    ASSERT_EQ(result->get_GeometryType(&type), S_OK);
    EXPECT_EQ(type, KyPolygonGeometry) << c.name;
  }
  // The operators' own geometries never change.
  EXPECT_DOUBLE_EQ(Area(a), 4.0);
  KyGeometryTypeEnum type = KyPolygonGeometry;
  ASSERT_EQ(ops_["P"]->get_GeometryType(&type), S_OK);
  EXPECT_EQ(type, KyPointGeometry);
  ASSERT_EQ(ops_["L"]->get_GeometryType(&type), S_OK);
  EXPECT_EQ(type, KyPolylineGeometry);

  CComPtr<ICoordinate> c;
  ASSERT_EQ(a->get_Centroid(&c), S_OK);
  EXPECT_EQ(XY(c), std::make_pair(1.0, 1.0));
  // Emptied before each reuse, so the coordinate of an earlier call cannot pass for the answer of
  // the next.
  c.Release();
  ASSERT_EQ(ops_["F"]->get_InnerPoint(&c), S_OK);
  const auto [ix, iy] = XY(c);  // in the outer band or on the island, not in the hole
  // The first four ranges are the sides of the outer band, the last is the island. (1, 5) passes
  // by its x; (3, 5), in the hole, passes none.
  EXPECT_TRUE((ix > 0 && ix < 2) || (ix > 8 && ix < 10) || (iy > 0 && iy < 2) || (iy > 8 && iy < 10) ||
              (ix > 4 && ix < 6 && iy > 4 && iy < 6))
      << ix << "," << iy;

  // Nothing in common: an empty geometry, whose centre and inner point are (0, 0).
  CComPtr<ISpatialOperator> none;
  // An empty result is still an object, unlike the null result of an operator that holds no
  // geometry, as the ByName test shows.
  ASSERT_EQ(a->Intersection(ops_["C"], &none), S_OK);
  ASSERT_TRUE(none);
  ASSERT_EQ(none->get_Empty(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  c.Release();
  ASSERT_EQ(none->get_Centroid(&c), S_OK);
  EXPECT_EQ(XY(c), std::make_pair(0.0, 0.0));
  c.Release();
  ASSERT_EQ(none->get_InnerPoint(&c), S_OK);
  EXPECT_EQ(XY(c), std::make_pair(0.0, 0.0));

  // Douglas-Peucker: the zigzag of 0.01 goes at a tolerance of 0.1.
  CComPtr<ISpatialOperator> simple;
  // The inner points lie at most 0.01 off the line between the ends, so only the ends stay and the
  // length is exactly 4. Unsimplified it would be about 4.0002, which the comparison refuses.
  ASSERT_EQ(ops_["Z"]->Simplify(0.1, &simple), S_OK);
  ASSERT_TRUE(simple);
  ASSERT_EQ(simple->get_Length(&v), S_OK);
  EXPECT_DOUBLE_EQ(v, 4.0);
}

TEST_F(KySpatialOperatorHostTest, NestedRingsAlternateAndEachHoleStaysInItsShell) {
  // Outer 10x10, hole 6x6, island 2x2: 100 - 36 + 4. Were the hole given to
  // the island's polygon too, that polygon would be invalid and the area 32.
  ISpatialOperator* f = ops_["F"];
  EXPECT_DOUBLE_EQ(Area(f), 68.0);
  VARIANT_BOOL b = VARIANT_FALSE;
  ASSERT_EQ(ops_["Q"]->Within(f, &b), S_OK);  // (5, 5): on the island
  EXPECT_EQ(b, VARIANT_TRUE);
  ASSERT_EQ(ops_["E"]->Within(f, &b), S_OK);  // in the outer band
  EXPECT_EQ(b, VARIANT_TRUE);
  CComPtr<ISpatialOperator> union_;
  // A lies wholly in the outer band, whose hole begins at (2, 2), so the union adds nothing and
  // the area stays 68.
  ASSERT_EQ(f->Union(ops_["A"], &union_), S_OK);  // overlay works only on valid input
  ASSERT_TRUE(union_);
  EXPECT_DOUBLE_EQ(Area(union_), 68.0);
}

// Makes the calls of the tests above by member name, with arguments and results in variants, as a
// script would.
TEST_F(KySpatialOperatorHostTest, ByName) {
  KyByName a(ops_["A"]);
  KyTestVariant area, other, result;
  ASSERT_EQ(a.Get(u"Area", &area), S_OK);
  ASSERT_EQ(area.vt, VT_R8);
  EXPECT_DOUBLE_EQ(area.dblVal, 4.0);
  // The returned geometry comes as a dispatch pointer, which is wrapped again so that its area can
  // be asked by name too.
  ASSERT_EQ(a.Method(u"Union", {KyTestArg::Object(ops_["B"])}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  KyByName u(result.pdispVal);
  KyTestVariant unionArea;
  ASSERT_EQ(u.Get(u"Area", &unionArea), S_OK);
  EXPECT_DOUBLE_EQ(unionArea.dblVal, 7.0);
  KyTestVariant touches;
  ASSERT_EQ(a.Method(u"Touch", {KyTestArg::Object(ops_["D"])}, &touches), S_OK);
  EXPECT_EQ(touches.boolVal, VARIANT_TRUE);

  // An operator a client made holds nothing: empty, no answers, no results.
  CComPtr<ISpatialOperator> made;
  ASSERT_EQ(made.CoCreateInstance(u"KyMap.SpatialOperator"), S_OK);
  VARIANT_BOOL b = VARIANT_FALSE;
  ASSERT_EQ(made->get_Empty(&b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  CComPtr<ISpatialOperator> none;
  // The call succeeds and the result stays null, so callers have to check the pointer and not only
  // the HRESULT.
  ASSERT_EQ(made->Buffer(1, 8, &none), S_OK);
  EXPECT_FALSE(none);
  // An operand without a geometry is answered like a null one: S_OK and false.
  ASSERT_EQ(ops_["A"]->Intersect(made, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
}

}  // namespace
}  // namespace kyhost
