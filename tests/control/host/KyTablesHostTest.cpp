// The attribute and shape tables of a shape layer from a host: every feature
// and attribute of a real shapefile read through the tables and compared with
// what shapelib reads from the files; rows that outlive a redraw and each
// other; geometry written back through spatial operators.
#include <shapefil.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/CodePage.h"
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

using KyTablesHostTest = KyMapHostTest;
using Parts = std::vector<Ring>;

// A shapefile of the given type, one record per entry of parts, with the
// columns NAME (C 16), COUNT (N 6), SCORE (N 10.2); record i is named "r<i>".
std::string WriteShapes(const std::string& path, int type, const std::vector<Parts>& records) {
  SHPHandle shp = SHPCreate((path + ".shp").c_str(), type);
  DBFHandle dbf = DBFCreate((path + ".dbf").c_str());
  DBFAddField(dbf, "NAME", FTString, 16, 0);
  DBFAddField(dbf, "COUNT", FTInteger, 6, 0);
  DBFAddField(dbf, "SCORE", FTDouble, 10, 2);
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    std::vector<int> starts;
    std::vector<double> x, y;
    for (const Ring& part : records[r]) {
      starts.push_back(static_cast<int>(x.size()));
      for (const auto& [px, py] : part) {
        x.push_back(px);
        y.push_back(py);
      }
    }
    const bool points = type == SHPT_POINT || type == SHPT_MULTIPOINT;
    SHPObject* o = SHPCreateObject(type, r, points ? 0 : static_cast<int>(starts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, r, 0, ("r" + std::to_string(r)).c_str());
    DBFWriteIntegerAttribute(dbf, r, 1, r * 10);
    DBFWriteDoubleAttribute(dbf, r, 2, r + 0.25);
  }
  SHPClose(shp);
  DBFClose(dbf);
  return path + ".shp";
}

// A value of the table in the engine's code page, converted as the component
// converts it from the code page its ".cpg" names (this table has one).
std::string InEngineCodePage(DBFHandle dbf, const char* text) {
  std::string out = text;
  const char* codePage = DBFGetCodePage(dbf);
  if (codePage && std::strncmp(codePage, "LDID/", 5) != 0) KyConvertCodeset(codePage, KyGetEngineCodeset(), text, out);
  return out;
}

// 8-bit text as the component converts it (the thread's ANSI code page:
// bytes that are no text of it become U+FFFD there and here alike).
std::u16string U16(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, s.c_str(), -1, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n > 0 ? n : 1), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, s.c_str(), -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

std::string Trimmed(const char* s) {
  std::string t = s ? s : "";
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  return t;
}

std::pair<double, double> XY(ICoordinate* c) {
  double x = NAN, y = NAN;
  EXPECT_EQ(c->get_X(&x), S_OK);
  EXPECT_EQ(c->get_Y(&y), S_OK);
  return {x, y};
}

// The parts of a loaded record, as the host sees them.
Parts PartsOf(IShapeRow* row) {
  LONG n = 0;
  EXPECT_EQ(row->get_PartCount(&n), S_OK);
  Parts parts(static_cast<std::size_t>(n));
  for (LONG k = 0; k < n; ++k) {
    LONG m = 0;
    EXPECT_EQ(row->GetVertexCountFromPart(k, &m), S_OK);
    for (LONG i = 0; i < m; ++i) {
      CComPtr<ICoordinate> c;
      EXPECT_EQ(row->GetVertexFromPart(k, i, &c), S_OK);
      parts[k].push_back(XY(c));
    }
  }
  return parts;
}

class Tables {
 public:
  Tables(ILayers* layers, const std::string& name) {
    EXPECT_EQ(layers->GetLayerAsShapeMap(Text(name).Get(), &layer), S_OK);
    if (!layer) return;
    EXPECT_EQ(layer->get_AttributeTable(&attributes), S_OK);
    EXPECT_EQ(layer->get_ShapeTable(&shapes), S_OK);
  }
  CComPtr<IShapeRow> Row(LONG fid) {
    CComPtr<IShapeRow> row;
    EXPECT_EQ(shapes->GetRow(fid, &row), S_OK);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (row) {
      EXPECT_EQ(row->Load(&loaded), S_OK);
    }
    EXPECT_EQ(loaded, VARIANT_TRUE);
    return row;
  }
  CComPtr<IShapeMapLayer> layer;
  CComPtr<IAttributeTable> attributes;
  CComPtr<IShapeTable> shapes;
};

TEST_F(KyTablesHostTest, EveryFeatureAndAttributeOfARealShapefileAsShapelibReadsThem) {
  const std::string path = std::string(KY_SOURCE_DIR) + "/data/naturalearth/naturalearth_lowres";
  Host();
  ASSERT_TRUE(AddLayer("world", path + ".shp"));
  Tables t(GetLayers(), "world");
  ASSERT_TRUE(t.attributes && t.shapes);
  DBFHandle dbf = DBFOpen((path + ".dbf").c_str(), "rb");
  SHPHandle shp = SHPOpen((path + ".shp").c_str(), "rb");
  ASSERT_TRUE(dbf && shp);
  int entities = 0, type = 0;
  SHPGetInfo(shp, &entities, &type, nullptr, nullptr);

  CComPtr<IFieldSet> fields;
  ASSERT_EQ(t.attributes->get_FieldSet(&fields), S_OK);
  LONG count = -1, rows = -1, shapes = -1;
  ASSERT_EQ(fields->get_FieldCount(&count), S_OK);
  ASSERT_EQ(count, DBFGetFieldCount(dbf));
  for (LONG f = 0; f < count; ++f) {
    char name[12] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, f, name, &width, &decimals);
    KyTestBstr got;
    ASSERT_EQ(fields->GetFieldName(f, got.Out()), S_OK);
    EXPECT_EQ(got.Text(), U16(name));
    LONG index = -2, w = 0, d = 0;
    EXPECT_EQ(fields->GetFieldIndex(got.Get(), &index), S_OK);
    EXPECT_EQ(index, f);
    EXPECT_EQ(fields->GetFieldWidth(f, &w), S_OK);
    EXPECT_EQ(w, width);
    EXPECT_EQ(fields->GetFieldDecimal(f, &d), S_OK);
    EXPECT_EQ(d, decimals);
  }
  ASSERT_EQ(t.attributes->get_RowCount(&rows), S_OK);
  ASSERT_EQ(rows, DBFGetRecordCount(dbf));
  ASSERT_EQ(t.shapes->get_RowCount(&shapes), S_OK);
  ASSERT_EQ(shapes, entities);
  KyShapeTypeEnum shapeType = KyPoint;
  ASSERT_EQ(t.shapes->get_ShapeType(&shapeType), S_OK);
  EXPECT_EQ(shapeType, KyPolygon);

  for (LONG r = 0; r < rows; ++r) {
    CComPtr<IAttributeRow> row;
    ASSERT_EQ(t.attributes->GetRow(r, &row), S_OK);
    ASSERT_TRUE(row) << r;
    for (LONG f = 0; f < count; ++f) {
      KyTestBstr value;
      ASSERT_EQ(row->GetValueAsString(f, value.Out()), S_OK);
      EXPECT_EQ(value.Text(), U16(Trimmed(InEngineCodePage(dbf, DBFReadStringAttribute(dbf, r, f)).c_str()))) << r << "/" << f;
    }
    row->Unload();
  }
  for (LONG s = 0; s < shapes; ++s) {
    CComPtr<IShapeRow> row = t.Row(s);
    ASSERT_TRUE(row);
    SHPObject* o = SHPReadObject(shp, s);
    ASSERT_NE(o, nullptr);
    const Parts parts = PartsOf(row);
    ASSERT_EQ(static_cast<int>(parts.size()), o->nParts) << s;
    int v = 0;
    for (const Ring& part : parts)
      for (const auto& [x, y] : part) {
        EXPECT_EQ(x, o->padfX[v]) << s;
        EXPECT_EQ(y, o->padfY[v]) << s;
        ++v;
      }
    EXPECT_EQ(v, o->nVertices);
    CComPtr<IExtent> box;
    ASSERT_EQ(row->get_Extent(&box), S_OK);
    double xmin = 0;
    box->get_MinX(&xmin);
    EXPECT_EQ(xmin, static_cast<double>(static_cast<float>(o->dfXMin)));
    SHPDestroyObject(o);
    row->Unload();
  }
  CComPtr<IAttributeRow> beyond;
  EXPECT_EQ(t.attributes->GetRow(rows, &beyond), S_OK);
  EXPECT_FALSE(beyond);
  CComPtr<IShapeRow> noShape;
  EXPECT_EQ(t.shapes->GetRow(shapes, &noShape), S_OK);
  EXPECT_FALSE(noShape);
  LONG index = 0;
  EXPECT_EQ(fields->GetFieldIndex(Text("NAME").Get(), &index), S_OK);  // the column is "name"
  EXPECT_EQ(index, -1);
  SHPClose(shp);
  DBFClose(dbf);
}

TEST_F(KyTablesHostTest, RowsOutliveEachOtherAndARedraw) {
  Host();
  const Ring square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  ASSERT_TRUE(AddLayer("s", WriteShapes(strTemp_ + "/s", SHPT_POLYGON, {{square}, {square}})));
  Tables t(GetLayers(), "s");
  CComPtr<IAttributeRow> a, b;
  ASSERT_EQ(t.attributes->GetRow(1, &a), S_OK);
  ASSERT_EQ(t.attributes->GetRow(1, &b), S_OK);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Unload(), S_OK);  // the table's row goes; b's values stay
  ASSERT_TRUE(UpdateAndWait());  // the draw loads and releases rows too
  KyTestBstr name;
  ASSERT_EQ(b->GetValueAsString(0, name.Out()), S_OK);
  EXPECT_EQ(name.Text(), u"r1");
  LONG n = 0;
  double score = 0;
  EXPECT_EQ(b->GetValueAsInteger(2, &n), S_OK);  // "1.25"
  EXPECT_EQ(n, 1);
  EXPECT_EQ(b->GetValueAsFloat(2, &score), S_OK);
  EXPECT_DOUBLE_EQ(score, 1.25);
  // An unloaded row reads as nothing; Load brings the values back.
  ASSERT_EQ(a->GetValueAsString(0, name.Out()), S_OK);
  EXPECT_EQ(name.Text(), u"");
  VARIANT_BOOL loaded = VARIANT_FALSE;
  ASSERT_EQ(a->Load(&loaded), S_OK);
  EXPECT_EQ(loaded, VARIANT_TRUE);
  ASSERT_EQ(a->GetValueAsString(0, name.Out()), S_OK);
  EXPECT_EQ(name.Text(), u"r1");
  ASSERT_EQ(a->GetValueAsFloat(9, &score), S_OK);  // no such column
  EXPECT_EQ(score, 0.0);
}

TEST_F(KyTablesHostTest, GeometryCrossesToSpatialOperatorsAndBack) {
  Host();
  const Ring line = {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};  // a repeated vertex
  ASSERT_TRUE(AddLayer("lines", WriteShapes(strTemp_ + "/lines", SHPT_ARC, {{line}, {{{5, 5}, {6, 6}}}})));
  const Ring outer = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const Ring hole = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  ASSERT_TRUE(AddLayer("areas", WriteShapes(strTemp_ + "/areas", SHPT_POLYGON, {{outer}, {outer, hole}})));
  ASSERT_TRUE(AddLayer("points", WriteShapes(strTemp_ + "/points", SHPT_POINT, {{{{1, 2}}}})));
  Tables lines(GetLayers(), "lines"), areas(GetLayers(), "areas"), points(GetLayers(), "points");

  // The middle vertex of a polyline of 5 (after the repeat, 6) vertices.
  CComPtr<IShapeRow> run = lines.Row(0);
  CComPtr<ICoordinate> middle;
  ASSERT_EQ(run->get_Centroid(&middle), S_OK);
  EXPECT_EQ(XY(middle), std::make_pair(2.0, 1.0));

  // A line's own geometry back: the repeated vertex is gone.
  CComPtr<ISpatialOperator> own;
  ASSERT_EQ(run->ToSpatialOperator(&own), S_OK);
  ASSERT_TRUE(own);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(run->FromSpatialOperator(own, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(PartsOf(run), (Parts{{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}}));

  // A polygon with a hole into a polygon record: the hole first, then the shell.
  CComPtr<ISpatialOperator> holed;
  ASSERT_EQ(areas.Row(1)->ToSpatialOperator(&holed), S_OK);
  double area = 0;
  ASSERT_EQ(holed->get_Area(&area), S_OK);
  EXPECT_DOUBLE_EQ(area, 96.0);
  CComPtr<IShapeRow> plain = areas.Row(0);
  ASSERT_EQ(plain->FromSpatialOperator(holed, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  const Parts parts = PartsOf(plain);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].size(), 5u);
  EXPECT_EQ(parts[0].front(), parts[0].back());  // closed
  EXPECT_EQ(parts[1].size(), 5u);
  CComPtr<ISpatialOperator> again;
  ASSERT_EQ(plain->ToSpatialOperator(&again), S_OK);
  ASSERT_EQ(again->get_Area(&area), S_OK);
  EXPECT_DOUBLE_EQ(area, 96.0);
  CComPtr<IExtent> box;
  ASSERT_EQ(plain->get_Extent(&box), S_OK);
  double xmax = 0;
  box->get_MaxX(&xmax);
  EXPECT_EQ(xmax, 10.0);

  // The wrong kind for the record leaves it as it was.
  CComPtr<IShapeRow> other = lines.Row(1);
  ASSERT_EQ(other->FromSpatialOperator(holed, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(PartsOf(other), (Parts{{{5, 5}, {6, 6}}}));
  ASSERT_EQ(other->FromSpatialOperator(nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // A point record takes a point: its one vertex moves.
  CComPtr<IShapeRow> point = points.Row(0);
  CComPtr<ISpatialOperator> spot;
  ASSERT_EQ(point->ToSpatialOperator(&spot), S_OK);
  CComPtr<ISpatialOperator> moved;
  ASSERT_EQ(point->FromSpatialOperator(spot, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  CComPtr<ICoordinate> vertex;
  ASSERT_EQ(point->get_Vertex(&vertex), S_OK);
  EXPECT_EQ(XY(vertex), std::make_pair(1.0, 2.0));
  // A multipoint of two does not fit a record of one point.
  ASSERT_EQ(lines.Row(1)->ToSpatialOperator(&moved), S_OK);  // a line, not points
  ASSERT_EQ(point->FromSpatialOperator(moved, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(KyTablesHostTest, TablesKeptAfterTheirLayerWentAnswerNotConnected) {
  Host();
  const Ring square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  ASSERT_TRUE(AddLayer("s", WriteShapes(strTemp_ + "/s", SHPT_POLYGON, {{square}})));
  Tables t(GetLayers(), "s");
  CComPtr<IFieldSet> fields;
  ASSERT_EQ(t.attributes->get_FieldSet(&fields), S_OK);
  CComPtr<IShapeRow> row = t.Row(0);
  CComPtr<IAttributeRow> attributes;
  ASSERT_EQ(t.attributes->GetRow(0, &attributes), S_OK);
  ASSERT_EQ(GetLayers()->RemoveLayer(Text("s").Get()), S_OK);
  LONG n = 7;
  EXPECT_EQ(t.attributes->get_RowCount(&n), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(t.shapes->get_RowCount(&n), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(fields->get_FieldCount(&n), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(row->get_PartCount(&n), CO_E_OBJNOTCONNECTED);
  KyTestBstr name;
  EXPECT_EQ(attributes->GetValueAsString(0, name.Out()), S_OK);  // its own copy
  EXPECT_EQ(name.Text(), u"r0");
  EXPECT_EQ(attributes->Unload(), S_OK);

  for (const char16_t* progId : {u"KyMap.AttributeTable", u"KyMap.ShapeTable", u"KyMap.ShapeRow", u"KyMap.FieldSet"}) {
    CComPtr<IDispatch> made;
    ASSERT_EQ(made.CoCreateInstance(progId), S_OK);
  }
  CComPtr<IShapeRow> made;
  ASSERT_EQ(made.CoCreateInstance(u"KyMap.ShapeRow"), S_OK);
  CComPtr<ISpatialOperator> op;
  EXPECT_EQ(made->ToSpatialOperator(&op), CO_E_OBJNOTCONNECTED);
  EXPECT_FALSE(op);
}

}  // namespace
}  // namespace kyhost
