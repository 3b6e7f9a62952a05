// Tool, FieldSetDefine, EsriShpFileHandler and Projection from a host: new
// shapefiles written feature by feature and read back with shapelib, and
// coordinates converted between two definitions, through the vtables and by
// name.
#include <shapefil.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "control/KyMapLib.h"
#include "platform/com/ComPtr.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/control/automation/KyByName.h"

namespace {

// Each test gets its own Tool. The helpers turn literals into the COM objects the Tool and its
// handlers take, and files go under strTemp_, where the tests read them back with shapelib itself,
// so the writer is not checked against its own reading.
class KyShapefileToolTest : public KyComHostTest {
 protected:
  void SetUp() override {
    KyComHostTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use tool_ without a
    // check.
    ASSERT_EQ(tool_.CoCreateInstance(u"KyMap.Tool"), S_OK);
  }
  // A refusal is expected to come back as S_OK with a null handler, so callers test the returned
  // pointer and not the HRESULT.
  CComPtr<IEsriShpFileHandler> Create(const std::string& name, KyShapeTypeEnum type, IFieldSetDefine* fsd) {
    CComPtr<IEsriShpFileHandler> handler;
    const std::string path = strTemp_ + "/" + name;
    // Each byte of the path is widened by itself to one UTF-16 unit, which is correct only while
    // the path is ASCII.
    KyTestBstr file(std::u16string(path.begin(), path.end()));
    EXPECT_EQ(tool_->CreateEsriShpFileHandler(file.Get(), type, fsd, &handler), S_OK);
    return handler;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(strTemp_ + "/" + name); }
  // Name, count and score columns; COUNT 10 wide, which shapelib 1.5 reports as a double column.
  CComPtr<IFieldSetDefine> Columns() {
    CComPtr<IFieldSetDefine> fsd;
    EXPECT_EQ(fsd.CoCreateInstance(u"KyMap.FieldSetDefine"), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(fsd->AddStringField(KyTestBstr(u"NAME").Get(), 12, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    fsd->AddIntegerField(KyTestBstr(u"N").Get(), 6, &ok);
    fsd->AddIntegerField(KyTestBstr(u"BIG").Get(), 10, &ok);
    fsd->AddFloatField(KyTestBstr(u"SCORE").Get(), 12, 3, &ok);
    LONG n = 0;
    EXPECT_EQ(fsd->get_Count(&n), S_OK);
    // The results of the last three adds are not looked at one by one; the count of 4 covers them.
    // The order of the adds fixes the DBF field indexes read later: NAME 0, N 1, BIG 2, SCORE 3.
    EXPECT_EQ(n, 4);
    return fsd;
  }
  // Values go in as text whatever the type of their column, and are matched to the columns by
  // position.
  static CComPtr<IValueList> Values(std::initializer_list<const char16_t*> values) {
    CComPtr<IValueList> list;
    EXPECT_EQ(list.CoCreateInstance(u"KyMap.ValueList"), S_OK);
    for (const char16_t* v : values) list->AddValueByString(KyTestBstr(v).Get());
    return list;
  }
  static CComPtr<ICoordinateList> Points(std::initializer_list<std::pair<double, double>> points) {
    CComPtr<ICoordinateList> list;
    EXPECT_EQ(list.CoCreateInstance(u"KyMap.CoordinateList"), S_OK);
    for (const auto& [x, y] : points) list->Add(x, y);
    return list;
  }

  CComPtr<ITool> tool_;
};

TEST_F(KyShapefileToolTest, RefusesBadTypesAndNeverOverwrites) {
  // A circle is no shapefile type; the refusal has to come without leaving a file behind.
  EXPECT_FALSE(Create("circle.shp", KyCircle, nullptr));
  EXPECT_FALSE(Exists("circle.shp"));
  // Only the .dbf exists here: one file of the set is enough to block the name, even though
  // taken.shp itself is free.
  std::FILE* f = std::fopen((strTemp_ + "/taken.dbf").c_str(), "w");
  std::fputs("keep", f);
  std::fclose(f);
  EXPECT_FALSE(Create("taken.shp", KyPoint, nullptr));
  EXPECT_FALSE(Exists("taken.shp"));  // nothing made beside it
  // Still the four bytes of "keep", so the table was neither truncated nor replaced.
  EXPECT_EQ(std::filesystem::file_size(strTemp_ + "/taken.dbf"), 4u);
  // A column shapelib refuses (no width): what the call made goes again.
  CComPtr<IFieldSetDefine> bad;
  ASSERT_EQ(bad.CoCreateInstance(u"KyMap.FieldSetDefine"), S_OK);
  VARIANT_BOOL ok = VARIANT_FALSE;
  bad->AddStringField(KyTestBstr(u"NONE").Get(), 0, &ok);
  EXPECT_FALSE(Create("refused.shp", KyPoint, bad));
  EXPECT_FALSE(Exists("refused.shp") || Exists("refused.shx") || Exists("refused.dbf"));
  // This also proves the clean-up: a leftover .dbf would block the name, as taken.dbf did above.
  EXPECT_TRUE(Create("refused.shp", KyPoint, nullptr));  // the name is free again
}

TEST_F(KyShapefileToolTest, WritesPointsWithTheirRecordsInStep) {
  CComPtr<IEsriShpFileHandler> h = Create("base.txt", KyPoint, Columns());  // any extension: base.shp
  ASSERT_TRUE(h);
  VARIANT_BOOL ok = VARIANT_FALSE;
  // "12.7" goes to both integer columns and is read back as 12; "abc" in SCORE is read back as
  // 0.0.
  ASSERT_EQ(h->AddPoint(1, 2, Values({u"one", u"12.7", u"12.7", u"abc"}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  // One value short, no values, a multipart feature for a point file: nothing is written.
  ASSERT_EQ(h->AddPoint(3, 4, Values({u"short", u"1", u"2"}), &ok), S_OK);
  // Three values for four columns. The refusal shows in the flag while the call itself returns
  // S_OK.
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(h->AddPoint(3, 4, nullptr, &ok), S_OK);  // no values: a record of nulls
  EXPECT_EQ(ok, VARIANT_TRUE);
  CComPtr<ICoordinateListCollection> lists;
  ASSERT_EQ(lists.CoCreateInstance(u"KyMap.CoordinateListCollection"), S_OK);
  // The four values match the columns, so they are not what gets this call refused.
  ASSERT_EQ(h->AddMultiPart(lists, Values({u"m", u"1", u"2", u"3"}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  // A point file takes one vertex per shape: of (5, 6) and (7, 8) only the first is found in the
  // file below.
  ASSERT_EQ(h->AddSinglePart(Points({{5, 6}, {7, 8}}), Values({u"two", u"-3", u"1234567890", u"2.5"}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(h->Close(), S_OK);
  ASSERT_EQ(h->Close(), S_OK);  // twice does nothing
  // A closed handler still answers S_OK and reports the refusal through ok; the counts below stay
  // at 3.
  ASSERT_EQ(h->AddPoint(9, 9, Values({u"late", u"0", u"0", u"0"}), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // Opened only after Close, because shapelib brings the headers with their record counts up to
  // date when a file is closed.
  SHPHandle shp = SHPOpen((strTemp_ + "/base.shp").c_str(), "rb");
  DBFHandle dbf = DBFOpen((strTemp_ + "/base.dbf").c_str(), "rb");
  ASSERT_TRUE(shp && dbf);
  EXPECT_TRUE(Exists("base.shx"));
  int n = 0, type = 0;
  SHPGetInfo(shp, &n, &type, nullptr, nullptr);
  EXPECT_EQ(type, SHPT_POINT);
  // Point "one", the record of nulls and "two"; none of the refused calls left a shape.
  ASSERT_EQ(n, 3);
  ASSERT_EQ(DBFGetRecordCount(dbf), 3);  // in step with the shapes
  EXPECT_TRUE(DBFIsAttributeNULL(dbf, 1, 0));
  const struct {
    double x, y;
    const char* name;
    int n;
    // Kept as text, so that a decimal part or a changed digit in the wide column would show.
    const char* big;
    double score;
  } expected[] = {{1, 2, "one", 12, "12", 0.0}, {5, 6, "two", -3, "1234567890", 2.5}};
  for (int k = 0; k < 2; ++k) {
    const int i = k * 2;  // record 1 is the one of nulls
    const auto& e = expected[k];
    SHPObject* o = SHPReadObject(shp, i);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->nVertices, 1);
    EXPECT_EQ(o->padfX[0], e.x);
    EXPECT_EQ(o->padfY[0], e.y);
    SHPDestroyObject(o);
    // shapelib returns a pointer into a buffer that the next read may overwrite, so the text is
    // compared at once; BIG is copied into a string for the same reason.
    EXPECT_STREQ(DBFReadStringAttribute(dbf, i, 0), e.name);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, i, 1), e.n);
    // The 10-wide integer column takes the integer part, not a rounding.
    std::string big = DBFReadStringAttribute(dbf, i, 2);
    // Numbers are right-aligned in a DBF field, so leading blanks go first: "        12" becomes
    // "12". A text of blanks alone becomes empty, since npos erases everything.
    big.erase(0, big.find_first_not_of(' '));
    EXPECT_EQ(big, e.big);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf, i, 3), e.score);
  }
  SHPClose(shp);
  DBFClose(dbf);
}

TEST_F(KyShapefileToolTest, WritesPartsByTheFilesType) {
  CComPtr<IEsriShpFileHandler> lines = Create("lines.shp", KyPolyline, nullptr);
  CComPtr<IEsriShpFileHandler> multi = Create("multi.shp", KyMultiPoint, nullptr);
  ASSERT_TRUE(lines && multi);
  EXPECT_FALSE(Exists("lines.dbf"));  // no columns, no table
  VARIANT_BOOL ok = VARIANT_FALSE;
  // A lone point does not fit a polyline file; the count of 2 below shows that it left no shape.
  ASSERT_EQ(lines->AddPoint(1, 2, nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(lines->AddSinglePart(Points({{0, 0}, {1, 1}, {2, 0}}), nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  CComPtr<ICoordinateListCollection> two;
  ASSERT_EQ(two.CoCreateInstance(u"KyMap.CoordinateListCollection"), S_OK);
  // Parts of different lengths, 2 and 3 points, so that a wrong part start or a lost part shows in
  // the numbers read back.
  two->Add(Points({{0, 0}, {1, 0}}));
  two->Add(Points({{5, 5}, {6, 6}, {7, 5}}));
  ASSERT_EQ(lines->AddMultiPart(two, nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_EQ(multi->AddMultiPart(two, nullptr, &ok), S_OK);  // a multipoint takes exactly one list
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(multi->AddSinglePart(Points({{1, 1}, {2, 2}, {3, 3}}), nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  lines.Release();  // the final release closes the files
  // The two files are closed in different ways, one by release and one by Close, and both must be
  // complete before shapelib opens them.
  multi->Close();

  SHPHandle shp = SHPOpen((strTemp_ + "/lines.shp").c_str(), "rb");
  ASSERT_TRUE(shp);
  int n = 0, type = 0;
  SHPGetInfo(shp, &n, &type, nullptr, nullptr);
  ASSERT_EQ(n, 2);
  SHPObject* o = SHPReadObject(shp, 0);
  EXPECT_EQ(o->nParts, 1);
  EXPECT_EQ(o->nVertices, 3);
  SHPDestroyObject(o);
  o = SHPReadObject(shp, 1);
  EXPECT_EQ(o->nParts, 2);
  // The first part has vertices 0 and 1, so the second starts at 2; 2 + 3 makes the 5 vertices.
  EXPECT_EQ(o->panPartStart[1], 2);
  EXPECT_EQ(o->nVertices, 5);
  SHPDestroyObject(o);
  SHPClose(shp);
  shp = SHPOpen((strTemp_ + "/multi.shp").c_str(), "rb");
  SHPGetInfo(shp, &n, &type, nullptr, nullptr);
  EXPECT_EQ(type, SHPT_MULTIPOINT);
  // Only the single part was written; the refused pair of lists left no empty shape.
  ASSERT_EQ(n, 1);
  o = SHPReadObject(shp, 0);
  EXPECT_EQ(o->nVertices, 3);
  SHPDestroyObject(o);
  SHPClose(shp);
}

TEST_F(KyShapefileToolTest, ProjectionConvertsInPlaceByVtableAndByName) {
  CComPtr<IProjection> projection;
  ASSERT_EQ(tool_->CreateProjection(&projection), S_OK);
  ASSERT_TRUE(projection);
  KyTestBstr text;
  ASSERT_EQ(projection->get_SourceProj4String(text.Out()), S_OK);
  // A new projection answers with an empty definition, not with an error.
  EXPECT_EQ(text.Text(), u"");
  double rad = 0, deg = 0;
  ASSERT_EQ(projection->DEG2RAD(180, &rad), S_OK);
  // Pi cut after twelve decimals. EXPECT_DOUBLE_EQ allows only 4 units in the last place, so a
  // conversion with full pi would fail here.
  EXPECT_DOUBLE_EQ(rad, 3.141592653589);
  ASSERT_EQ(projection->RAD2DEG(rad, &deg), S_OK);
  EXPECT_NEAR(deg, 180, 1e-9);

  CComPtr<ICoordinate> point;
  ASSERT_EQ(point.CoCreateInstance(u"KyMap.Coordinate"), S_OK);
  point->put_X(5);
  point->put_Y(6);
  // A missing definition is not an error: the call succeeds and the point keeps its 5.
  ASSERT_EQ(projection->Transform(point), S_OK);  // no definitions: unchanged
  double x = 0, y = 0;
  point->get_X(&x);
  EXPECT_EQ(x, 5);

  // By name, as a script would: lon/lat in radians to UTM zone 52 (cs2cs
  // gives 323210.469188 4152220.145833 for 127E 37.5N), within 1 mm.
  KyByName byName(projection);
  KyTestBstr from(u"+proj=longlat +datum=WGS84"), to(u"+proj=utm +zone=52 +datum=WGS84");
  ASSERT_EQ(byName.Put(u"SourceProj4String", KyTestArg::Text(from)), S_OK);
  ASSERT_EQ(byName.Put(u"TargetProj4String", KyTestArg::Text(to)), S_OK);
  // Transform takes longitude and latitude in radians: 127 degrees is about 2.21657 and 37.5 about
  // 0.65450. The shortened pi moves the result by micrometres only, far inside the 1 mm allowed.
  projection->DEG2RAD(127, &x);
  projection->DEG2RAD(37.5, &y);
  point->put_X(x);
  point->put_Y(y);
  // There is no result argument: the converted pair replaces X and Y of the point passed in, and
  // is read from it through the vtable.
  ASSERT_EQ(byName.Method(u"Transform", {KyTestArg::Object(point)}), S_OK);
  point->get_X(&x);
  point->get_Y(&y);
  EXPECT_NEAR(x, 323210.469188, 0.001);
  EXPECT_NEAR(y, 4152220.145833, 0.001);
  // What was put by name is read through the vtable, so both ways must reach the same property.
  ASSERT_EQ(projection->get_TargetProj4String(text.Out()), S_OK);
  EXPECT_EQ(text.Text(), to.Text());
}

}  // namespace
