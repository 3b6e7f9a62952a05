// Shapefiles as other programs write and read them: GDAL's ogr2ogr writes
// fixtures from GeoJSON, and ogrinfo reads our exports back. Skipped where
// gdal-bin is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// The shell returns 0 only if both programs are found, as the second lookup runs only after the
// first succeeds.
bool HaveGdal() { return std::system("command -v ogr2ogr >/dev/null 2>&1 && command -v ogrinfo >/dev/null 2>&1") == 0; }

// Returns what the command prints on standard output; callers add 2>&1 to get its errors too. The
// exit status is dropped and a pipe that cannot be opened gives an empty string, so a failed
// command shows only in the checks that follow.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

using PointSet = std::set<std::pair<double, double>>;

// What one feature must read as, on either side of the exchange. Points are held as a set because
// a writer may turn a ring round or start it elsewhere without changing the shape.
struct Expected {
  std::string name;
  int count;
  // The rates used are sums of powers of two, such as 1.25 or -3.5, so they survive text and
  // binary unchanged and can be compared exactly.
  double rate;
  PointSet points;  // every vertex of the feature, whatever the ring order
};

// Features in GeoJSON, one geometry kind per file as a shapefile wants it.
struct Layer {
  const char* name;
  std::uint32_t kind;
  std::vector<std::pair<std::string, Expected>> features;  // geometry JSON, attributes
};

// Geometry and name are pasted in as they are, so the geometry must already be valid JSON and the
// name must hold no quotes or backslashes.
std::string GeoJson(const Layer& layer) {
  std::string s = R"({"type":"FeatureCollection","features":[)";
  for (std::size_t i = 0; i < layer.features.size(); ++i) {
    const auto& [geometry, e] = layer.features[i];
    // A longer text would be cut off by snprintf and leave broken JSON, so names have to stay well
    // below 256 characters.
    char props[256];
    // Seventeen significant digits are enough for a double to read back as the same value.
    std::snprintf(props, sizeof props, R"({"name":"%s","count":%d,"rate":%.17g})", e.name.c_str(), e.count, e.rate);
    s += std::string(i ? "," : "") + R"({"type":"Feature","properties":)" + props + R"(,"geometry":)" + geometry + "}";
  }
  return s + "]}";
}

// The row must be loaded first. Repeated vertices collapse in the set: the square with a hole has
// 10 vertices with its closing ones but gives 8 points.
PointSet PointsOf(const KyShapeRow& row) {
  PointSet set;
  KyPoint2D v{};
  for (int i = 0; i < row.GetVertexCount(); ++i) {
    row.GetVertex(i, &v);
    set.insert({v.x, v.y});
  }
  return set;
}

// Takes each pair of numbers separated by one space, so "LINESTRING (0.5 0.25,3 4)" gives (0.5,
// 0.25) and (3, 4). Brackets and commas are skipped, which loses the division into parts but suits
// a set. In a triple "1 2 3" the third number has no partner before the comma and is left out.
PointSet PointsOfWkt(const std::string& wkt) {
  PointSet set;
  static const std::regex pair(R"((-?[0-9.]+(?:e[-+]?[0-9]+)?) (-?[0-9.]+(?:e[-+]?[0-9]+)?))");
  for (std::sregex_iterator it(wkt.begin(), wkt.end(), pair), end; it != end; ++it)
    set.insert({std::stod((*it)[1]), std::stod((*it)[2])});
  return set;
}

// Coordinates appear twice, in the JSON and in the expected points, and must be changed together.
// Decimals such as 126.978 have no exact double, but both spellings parse to the same one.
const std::vector<Layer> kLayers = {
    {"polygons",
     kKyContentPolygon,
     {{R"({"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[2,2],[2,4],[4,4],[4,2],[2,2]]]})",
       {"square", 3, 1.25, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {2, 4}, {4, 4}, {4, 2}}}},
      {R"({"type":"MultiPolygon","coordinates":[[[[20,0],[30,0],[30,10],[20,0]]],[[[40,0],[50,0],[50,10],[40,0]]]]})",
       {"two parts", -12, 0.5, {{20, 0}, {30, 0}, {30, 10}, {40, 0}, {50, 0}, {50, 10}}}}}},
    {"lines",
     kKyContentPolyline,
     {{R"({"type":"LineString","coordinates":[[0.5,0.25],[3,4],[7,1]]})",
       {"road", 7, 2.75, {{0.5, 0.25}, {3, 4}, {7, 1}}}},
      {R"({"type":"MultiLineString","coordinates":[[[1,1],[2,2]],[[5,5],[6,7]]]})",
       {"river", 0, -3.5, {{1, 1}, {2, 2}, {5, 5}, {6, 7}}}}}},
    {"points",
     kKyContentPoint,
     {{R"({"type":"Point","coordinates":[126.978,37.5665]})", {"Seoul", 9, 0.125, {{126.978, 37.5665}}}},
      {R"({"type":"Point","coordinates":[129.0756,35.1796]})", {"Busan", 3, 0, {{129.0756, 35.1796}}}}}},
    {"multipoints",
     kKyContentMultiPoint,
     {{R"({"type":"MultiPoint","coordinates":[[1,2],[3,4],[5,6]]})", {"cluster", 1, 1.5, {{1, 2}, {3, 4}, {5, 6}}}}}},
};

}  // namespace

// Checks the reading side: GeoJSON goes through ogr2ogr into a shapefile, and the access must give
// back the kind, order, points and values that went in.
TEST(KyShpOgrInterop, ShapefilesWrittenByOgr2ogrReadTheSame) {
  if (!HaveGdal()) GTEST_SKIP() << "ogr2ogr not installed";
  for (const Layer& layer : kLayers) {
    TempDir dir;
    const std::string json = dir / (std::string(layer.name) + ".geojson");
    std::FILE* f = std::fopen(json.c_str(), "w");
    std::fputs(GeoJson(layer).c_str(), f);
    std::fclose(f);
    // The output is not looked at. If the conversion failed, the copies below throw because their
    // source files are missing.
    RunCommand("ogr2ogr -f 'ESRI Shapefile' '" + (dir / "ogr.shp") + "' '" + json + "' 2>&1");
    // The same files under upper-case names, as they often come from elsewhere.
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      std::string upper = ext;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      // The copies have another base name, not just other case, so OGRUP.SHP cannot be served by
      // the index or table of ogr.shp.
      std::filesystem::copy_file(dir / (std::string("ogr") + ext), dir / ("OGRUP" + upper));
    }
    for (const char* name : {"ogr.shp", "OGRUP.SHP"}) {
      KyShpFileMapAccess access(dir / name, nullptr);
      ASSERT_TRUE(access.Connect(nullptr)) << layer.name << " " << name;
      EXPECT_EQ(access.GetObjectSet()->GetContentKind(), layer.kind);
      ASSERT_EQ(access.GetObjectSet()->GetCount(), layer.features.size()) << layer.name;
      const KyFieldSet* fields = access.GetAttributeTable()->GetRowStore()->GetFieldSet();
      // Fields are found by name, so the test does not depend on the column order ogr2ogr chooses.
      const int nameField = fields->IndexOf("name"), countField = fields->IndexOf("count"),
                rateField = fields->IndexOf("rate");
      // The indexes are asserted before use, since a field that was not found must not be passed
      // on to GetField.
      ASSERT_GE(nameField, 0);
      ASSERT_GE(countField, 0);
      ASSERT_GE(rateField, 0);
      EXPECT_EQ(fields->GetField(nameField)->GetType(), kKyFieldString);
      EXPECT_EQ(fields->GetField(countField)->GetType(), kKyFieldInteger);
      EXPECT_EQ(fields->GetField(rateField)->GetType(), kKyFieldDouble);
      for (std::uint32_t id = 0; id < layer.features.size(); ++id) {
        const Expected& e = layer.features[id].second;
        auto* row = static_cast<KyShapeRow*>(access.GetObjectSet()->Find(id));
        ASSERT_TRUE(row->Load());
        // Comparing by id also proves that records keep the order of the features in the JSON.
        EXPECT_EQ(PointsOf(*row), e.points) << layer.name << " " << id;
        ASSERT_TRUE(access.GetAttributeTable()->LoadRow(id));
        const KyAttributeRow* values = access.GetAttributeTable()->GetRowStore()->FindRow(id);
        EXPECT_EQ(values->GetValueAsString(nameField), e.name);
        EXPECT_EQ(values->GetValueAsInteger(countField), e.count);
        EXPECT_EQ(values->GetValueAsFloat(rateField), e.rate);
      }
    }
  }
}

// Checks the writing side: a file from ogr2ogr is read, exported by the access, and the export
// read by ogrinfo, which shares no code with our writer's caller.
TEST(KyShpOgrInterop, OgrinfoReadsOurExportsBack) {
  if (!HaveGdal()) GTEST_SKIP() << "ogr2ogr not installed";
  for (const Layer& layer : kLayers) {
    TempDir dir;
    const std::string json = dir / "in.geojson";
    std::FILE* f = std::fopen(json.c_str(), "w");
    std::fputs(GeoJson(layer).c_str(), f);
    std::fclose(f);
    RunCommand("ogr2ogr -f 'ESRI Shapefile' '" + (dir / "ogr.shp") + "' '" + json + "' 2>&1");
    KyShpFileMapAccess access(dir / "ogr.shp", nullptr);
    ASSERT_TRUE(access.Connect(nullptr)) << layer.name;
    ASSERT_TRUE(access.ExportShapes(dir / "ours.shp"));
    // Both exports use the base name "ours", because ogrinfo finds the table by the name of the
    // shapefile.
    ASSERT_TRUE(access.ExportAttributes(dir / "ours.dbf"));

    const std::string summary = RunCommand("ogrinfo -al -so '" + (dir / "ours.shp") + "' 2>&1");
    EXPECT_NE(summary.find("Feature Count: " + std::to_string(layer.features.size())), std::string::npos) << summary;
    const std::string all = RunCommand("ogrinfo -al -q '" + (dir / "ours.shp") + "' 2>&1");
    std::vector<std::string> blocks;
    // Cuts the listing into one block per feature, each running from its "OGRFeature(" up to the
    // next one. The last block takes the rest, and its npos ends the loop.
    for (std::size_t at = all.find("OGRFeature("); at != std::string::npos;) {
      std::size_t next = all.find("OGRFeature(", at + 1);
      blocks.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    ASSERT_EQ(blocks.size(), layer.features.size()) << all;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Expected& e = layer.features[i].second;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(blocks[i], m, std::regex(R"(name \(String\) = ([^\n]*))"))) << blocks[i];
      EXPECT_EQ(m[1].str(), e.name);
      // The type name is left open, as an integer field may be listed as Integer or Integer64.
      ASSERT_TRUE(std::regex_search(blocks[i], m, std::regex(R"(count \([A-Za-z0-9]+\) = ([^\n]*))"))) << blocks[i];
      EXPECT_EQ(std::stoi(m[1].str()), e.count);
      ASSERT_TRUE(std::regex_search(blocks[i], m, std::regex(R"(rate \(Real\) = ([^\n]*))"))) << blocks[i];
      EXPECT_EQ(std::stod(m[1].str()), e.rate);
      // The geometry starts with P, M or L (POINT, POLYGON, MULTI..., LINESTRING). Searching from
      // "rate (" skips the earlier fields, whose text could hold these letters; this relies on
      // rate being the last field.
      const std::size_t wkt = blocks[i].find_first_of("PML", blocks[i].find("rate ("));
      ASSERT_NE(wkt, std::string::npos);
      EXPECT_EQ(PointsOfWkt(blocks[i].substr(wkt)), e.points) << blocks[i];
      // ogrinfo's messages are in the same text thanks to 2>&1, so an error it reports within a
      // feature is caught even when the values match.
      EXPECT_EQ(blocks[i].find("ERROR"), std::string::npos) << blocks[i];
    }
  }
}

namespace {

// One feature as ogrinfo prints it: its fields in order (name, type, value)
// and its geometry's vertices.
struct OgrFeature {
  std::vector<std::tuple<std::string, std::string, std::string>> fields;
  PointSet points;
};

// Goes through the listing line by line: a header line starts a new feature, and the lines after
// it add to the last one. A feature without geometry keeps an empty point set.
std::vector<OgrFeature> OgrFeatures(const std::string& shp) {
  const std::string all = RunCommand("ogrinfo -al -q '" + shp + "' 2>&1");
  std::vector<OgrFeature> features;
  // Matches an indented line such as "  rate (Real) = 1.25" as name, type and value, skipping a
  // width in brackets after the type. A geometry line does not match, for want of the ") = " after
  // a type.
  static const std::regex field(R"(^  ([^ ]+) \(([A-Za-z0-9]+)(?:\([0-9.]+\))?\) = (.*)$)");
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("OGRFeature(")) {
      features.emplace_back();
      continue;
    }
    // Anything printed before the first feature, such as a warning, has no feature to belong to.
    if (features.empty()) continue;
    std::smatch m;
    // Fields are tried first because a text value may itself contain a bracket and would otherwise
    // be taken for geometry.
    if (std::regex_match(line, m, field))
      features.back().fields.emplace_back(m[1].str(), m[2].str(), m[3].str());
    else if (line.starts_with("  ") && line.find('(') != std::string::npos)
      features.back().points = PointsOfWkt(line);
  }
  return features;
}

// Null equals only null. Numbers may differ by one part in 10^9 of the larger, to allow for
// different printing: at 1000000 that is 0.001. Text that is not a number makes stod throw.
bool SameNumber(const std::string& a, const std::string& b) {
  if (a == "(null)" || b == "(null)") return a == b;
  const double x = std::stod(a), y = std::stod(b);
  return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
}

// The shapefiles of the sample data, and any found installed on the machine.
std::vector<std::string> RealShapefiles() {
  std::vector<std::string> files;
  // With an error code the walk does not throw: a root that is missing or fails midway just ends
  // its own loop, and the next root starts anew.
  std::error_code ec;
  for (const char* root : {KY_SOURCE_DIR "/data", "/usr/share"}) {
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      // The limit of 20 keeps the test short. It applies in walking order, before the sort, so the
      // sample data, being the first root, gets its places first.
      if (ext == ".shp" && files.size() < 20) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Every real shapefile reads with the same text as ogrinfo reads it, and its
// export reads back in ogrinfo with the same features, values and text.
TEST(KyShpOgrInterop, RealShapefilesReadAndExportLikeOgrinfo) {
  if (!HaveGdal()) GTEST_SKIP() << "ogrinfo not installed";
  const std::vector<std::string> files = RealShapefiles();
  ASSERT_FALSE(files.empty());
  for (const std::string& shp : files) {
    SCOPED_TRACE(shp);
    const std::vector<OgrFeature> ogr = OgrFeatures(shp);
    KyShpFileMapAccess access(shp, nullptr);
    ASSERT_TRUE(access.Connect(nullptr));
    KyAttributeTable* table = access.GetAttributeTable();
    const KyFieldSet* fields = table->GetRowStore()->GetFieldSet();
    // The counts must agree before records are compared by position, as ogr[id] is indexed with
    // our record ids.
    ASSERT_EQ(access.GetObjectSet()->GetCount(), ogr.size());
    for (std::uint32_t id = 0; id < ogr.size(); ++id) {
      ASSERT_TRUE(table->LoadRow(id));
      const KyAttributeRow* row = table->GetRowStore()->FindRow(id);
      ASSERT_EQ(static_cast<size_t>(fields->GetFieldCount()), ogr[id].fields.size()) << id;
      for (int f = 0; f < fields->GetFieldCount(); ++f) {
        const auto& [name, type, value] = ogr[id].fields[f];
        EXPECT_EQ(fields->GetField(f)->GetName(), name);
        if (type == "String") {
          // ogrinfo shows a blank text field as null; the engine reads it empty.
          EXPECT_EQ(row->GetValueAsString(f), value == "(null)" ? "" : value) << id << " " << name;
        } else if (value != "(null)") {
          // Numbers are compared by value, since "1.5" and "1.500" are the same reading. Null
          // numbers are passed over here.
          EXPECT_TRUE(SameNumber(row->GetValueAsString(f), value)) << id << " " << name << " " << value;
        }
      }
    }

    TempDir dir;
    ASSERT_TRUE(access.ExportShapes(dir / "out.shp"));
    ASSERT_TRUE(access.ExportAttributes(dir / "out.dbf"));
    // The .cpg file names the text encoding of the table; with it a reader can decode text that is
    // not plain ASCII.
    EXPECT_TRUE(std::filesystem::exists(dir / "out.cpg"));
    // From here on both sides are ogrinfo's own output, for the original and for the export, so
    // even its way of showing nulls must match exactly.
    const std::vector<OgrFeature> back = OgrFeatures(dir / "out.shp");
    ASSERT_EQ(back.size(), ogr.size());
    for (size_t i = 0; i < ogr.size(); ++i) {
      EXPECT_EQ(back[i].points, ogr[i].points) << i;
      ASSERT_EQ(back[i].fields.size(), ogr[i].fields.size()) << i;
      for (size_t f = 0; f < ogr[i].fields.size(); ++f) {
        const auto& [name, type, value] = ogr[i].fields[f];
        const auto& [backName, backType, backValue] = back[i].fields[f];
        EXPECT_EQ(backName, name);
        if (type == "String") {
          EXPECT_EQ(backValue, value) << i << " " << name;
        } else {
          // Unlike the comparison above, this one includes nulls: a null that came back as 0 would
          // fail.
          EXPECT_TRUE(SameNumber(backValue, value)) << i << " " << name << " " << value << " / " << backValue;
        }
      }
    }
  }
}
