// EsriShpFileHandler.
#include "control/automation/EsriShpFileHandler.h"

#include <unistd.h>

#include <vector>

#include "control/automation/CoordinateList.h"
#include "control/automation/CoordinateListCollection.h"
#include "control/automation/FieldSetDefine.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/ValueList.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "platform/kernel/CodePage.h"

namespace {

// Takes a LONG because a client may pass any number. 0 means the type is not supported, and
// CreateShapefile then refuses before it touches the disk.
int ShapelibType(LONG shapeType) {
  switch (shapeType) {
    case KyPoint:
      return SHPT_POINT;
    case KyPolyline:
      return SHPT_ARC;
    case KyPolygon:
      return SHPT_POLYGON;
    case KyMultiPoint:
      return SHPT_MULTIPOINT;
    default:
      return 0;
  }
}

// How a column takes its value. shapelib 1.5 reports a numeric column of
// width 10 or more as FTDouble even without decimals; such a column is
// still an integer column (as the older series had it and as it was made).
enum class Kind { kString, kInteger, kDouble, kNone };

Kind ColumnKind(DBFHandle h, int i) {
  int width = 0, decimals = 0;
  const DBFFieldType type = DBFGetFieldInfo(h, i, nullptr, &width, &decimals);
  const char native = DBFGetNativeFieldType(h, i);
  if (type == FTString) return Kind::kString;
  // This test has to come before the ones on type. A numeric column of width 12 without decimals
  // is reported as FTDouble, yet its native type 'N' and decimals 0 make it kInteger here.
  if (native == 'N' || native == 'F') return decimals == 0 ? Kind::kInteger : Kind::kDouble;
  if (type == FTInteger) return Kind::kInteger;
  if (type == FTDouble) return Kind::kDouble;
  return Kind::kNone;
}

}  // namespace

// One feature's geometry as shapelib takes it.
struct EsriShpFileHandler::Feature {
  // Left empty for points and multipoints, which have no parts.
  std::vector<int> parts;  // start of each part in x and y
  std::vector<double> x, y;
};

EsriShpFileHandler::~EsriShpFileHandler() { CloseFiles(); }

// Closing lets shapelib write out the headers. The handles are then nulled, so a second Close or
// the destructor does nothing more.
void EsriShpFileHandler::CloseFiles() {
  if (hShp_) SHPClose(hShp_);
  if (hDbf_) DBFClose(hDbf_);
  hShp_ = nullptr;
  hDbf_ = nullptr;
}

HRESULT EsriShpFileHandler::Close() {
  CloseFiles();
  return S_OK;
}

// Makes the files and leaves them open for the Add methods. The result is false for an unsupported
// shape type, an empty name, a file already there or a failure on the way.
bool EsriShpFileHandler::CreateShapefile(const std::string& fileName, LONG shapeType, const FieldSetDefine* define) {
  const int type = ShapelibType(shapeType);
  if (!type || fileName.empty()) return false;
  // The extension is dropped first, so all the files share one base name whatever extension the
  // caller gave.
  const std::string base = GetPathWithoutExtension(fileName);
  const std::string shp = base + ".shp", shx = base + ".shx", dbf = base + ".dbf", cpg = base + ".cpg";
  // An existing shapefile is never overwritten (nor its index).
  if (FileExists(shp) || FileExists(dbf) || FileExists(shx) || (define && FileExists(cpg))) return false;
  const auto fail = [&] {
    // A half-made shapefile would block a retry under the same name.
    CloseFiles();
    ::unlink(shp.c_str());
    ::unlink(shx.c_str());
    // Without a definition the .cpg was not part of the test above, so one found on disk belongs
    // to somebody else and must stay.
    if (define) {
      ::unlink(dbf.c_str());
      ::unlink(cpg.c_str());
    }
    return false;
  };
  // SHPCreate makes the .shx index together with the .shp.
  hShp_ = SHPCreate(shp.c_str(), type);
  if (!hShp_) return fail();
  nShpType_ = type;
  // With no table open, CheckAttributes turns down any value list, so features can be added only
  // with null attributes.
  if (!define) return true;
  // The values are engine text: the ".cpg" names its code page.
  hDbf_ = DBFCreateEx(dbf.c_str(), KyGetEngineCodeset());
  if (!hDbf_) return fail();
  for (const FieldSetDefine::Column& c : define->GetColumns()) {
    DBFFieldType fieldType;
    switch (c.nType) {
      case KyString:
        fieldType = FTString;
        break;
      case KyInteger:
        fieldType = FTInteger;
        break;
      case KyDouble:
        fieldType = FTDouble;
        break;
      default:
        continue;
    }
    // DBFAddField returns the new field's index, or a negative number on failure.
    if (DBFAddField(hDbf_, c.strName.c_str(), fieldType, c.nWidth, c.nDecimals) < 0) return fail();
  }
  return true;
}

bool EsriShpFileHandler::CheckAttributes(IValueList* attributes, std::vector<std::string>& values) const {
  if (!attributes) return true;  // no values: a record of nulls (when there is a table)
  const ValueList* list = KyGetImplementation<ValueList>(attributes);
  if (!list || !hDbf_) return false;
  // There must be one value per column of the table itself: for 3 columns, a list of 2 or 4 values
  // is refused.
  if (static_cast<int>(list->GetValues().size()) != DBFGetFieldCount(hDbf_)) return false;
  values = list->GetValues();
  return true;
}

// The common end of the three Add methods. The attributes are checked before anything is written,
// so a refused list leaves both files as they were. Shape and table record belong together only by
// their position, which is why a feature needs its row.
bool EsriShpFileHandler::Write(const Feature& feature, IValueList* attributes) {
  if (!hShp_) return false;
  std::vector<std::string> values;
  if (!CheckAttributes(attributes, values)) return false;
  int count = 0, type = 0;
  SHPGetInfo(hShp_, &count, &type, nullptr, nullptr);
  // shapelib copies the vertices into the object, so feature need not outlive this call; the null
  // z and m arrays leave those values at zero.
  SHPObject* object = SHPCreateObject(
      type, count, static_cast<int>(feature.parts.size()), feature.parts.empty() ? nullptr : feature.parts.data(),
      nullptr, static_cast<int>(feature.x.size()), feature.x.data(), feature.y.data(), nullptr, nullptr);
  if (!object) return false;
  if (hDbf_ && !attributes) {
    // Without values the feature still gets its record, or every later
    // feature would take the attributes of the one before it.
    const int record = DBFGetRecordCount(hDbf_);
    for (int i = 0; i < DBFGetFieldCount(hDbf_); ++i) DBFWriteNULLAttribute(hDbf_, record, i);
  } else if (attributes) {
    // The record count is the index just past the last row, and writing there appends one. It is
    // read once before the loop, because the first write raises the count: with 7 rows, every
    // value goes to record 7.
    const int record = DBFGetRecordCount(hDbf_);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
      const char* text = values[i].c_str();
      switch (ColumnKind(hDbf_, i)) {
        case Kind::kString:
          DBFWriteStringAttribute(hDbf_, record, i, text);
          break;
        case Kind::kInteger:
          // The table takes typed values, so the text is parsed according to the column.
          DBFWriteIntegerAttribute(hDbf_, record, i, KyParseInt(text));
          break;
        case Kind::kDouble:
          DBFWriteDoubleAttribute(hDbf_, record, i, KyParseDouble(text));
          break;
        case Kind::kNone:
          break;
      }
    }
  }
  // An index of -1 appends the shape; the result is the new shape's index, or -1 on failure.
  const int written = SHPWriteObject(hShp_, -1, object);
  SHPDestroyObject(object);
  return written >= 0;
}

HRESULT EsriShpFileHandler::AddPoint(DOUBLE X, DOUBLE Y, IValueList* Attributes, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  // Close does not reset nShpType_, so this test can pass after closing; the handle test in Write
  // then gives VARIANT_FALSE.
  if (nShpType_ != SHPT_POINT) return S_OK;
  return KyGuard([&] {
    Feature f{{}, {X}, {Y}};
    *pVal = KyBoolOut(Write(f, Attributes));
    return S_OK;
  });
}

HRESULT EsriShpFileHandler::AddSinglePart(ICoordinateList* Coords, IValueList* Attributes, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  const CoordinateList* list = KyGetImplementation<CoordinateList>(Coords);
  if (!list || !hShp_) return S_OK;
  return KyGuard([&] {
    const std::vector<KyPoint2D>& points = list->GetPoints();
    Feature f;
    // A point file takes just the first coordinate and ignores the rest; an empty list has none to
    // give and is refused.
    if (nShpType_ == SHPT_POINT) {
      if (points.empty()) return S_OK;
      f.x = {points[0].x};
      f.y = {points[0].y};
    } else {
      // Lines and polygons need a part table, here a single part starting at vertex 0.
      if (nShpType_ == SHPT_ARC || nShpType_ == SHPT_POLYGON) f.parts = {0};
      for (const KyPoint2D& p : points) {
        f.x.push_back(p.x);
        f.y.push_back(p.y);
      }
    }
    *pVal = KyBoolOut(Write(f, Attributes));
    return S_OK;
  });
}

HRESULT EsriShpFileHandler::AddMultiPart(ICoordinateListCollection* Coords, IValueList* Attributes,
                                         VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  const CoordinateListCollection* lists = KyGetImplementation<CoordinateListCollection>(Coords);
  if (!lists || !hShp_ || nShpType_ == SHPT_POINT) return S_OK;
  // A multipoint has no parts to keep several lists apart, so exactly one list is accepted.
  if (nShpType_ == SHPT_MULTIPOINT && lists->GetLists().size() != 1) return S_OK;
  return KyGuard([&] {
    Feature f;
    for (const std::vector<KyPoint2D>& part : lists->GetLists()) {
      // A part starts at the number of vertices collected so far, so this must run before its
      // points are added: lists of 4 and 3 points give parts {0, 4} and 7 vertices.
      if (nShpType_ != SHPT_MULTIPOINT) f.parts.push_back(static_cast<int>(f.x.size()));
      for (const KyPoint2D& p : part) {
        f.x.push_back(p.x);
        f.y.push_back(p.y);
      }
    }
    *pVal = KyBoolOut(Write(f, Attributes));
    return S_OK;
  });
}
