// Shapefiles as other programs write and read them: GDAL's ogr2ogr writes
// fixtures from GeoJSON, and ogrinfo reads our exports back. Skipped where
// gdal-bin is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

bool HaveGdal() { return std::system("command -v ogr2ogr >/dev/null 2>&1 && command -v ogrinfo >/dev/null 2>&1") == 0; }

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

struct Expected {
  std::string name;
  int count;
  double rate;
  PointSet points;  // every vertex of the feature, whatever the ring order
};

// Features in GeoJSON, one geometry kind per file as a shapefile wants it.
struct Layer {
  const char* name;
  std::uint32_t kind;
  std::vector<std::pair<std::string, Expected>> features;  // geometry JSON, attributes
};

std::string GeoJson(const Layer& layer) {
  std::string s = R"({"type":"FeatureCollection","features":[)";
  for (std::size_t i = 0; i < layer.features.size(); ++i) {
    const auto& [geometry, e] = layer.features[i];
    char props[256];
    std::snprintf(props, sizeof props, R"({"name":"%s","count":%d,"rate":%.17g})", e.name.c_str(), e.count, e.rate);
    s += std::string(i ? "," : "") + R"({"type":"Feature","properties":)" + props + R"(,"geometry":)" + geometry + "}";
  }
  return s + "]}";
}

PointSet PointsOf(const KyShapeRow& row) {
  PointSet set;
  KyPoint2D v{};
  for (int i = 0; i < row.GetVertexCount(); ++i) {
    row.GetVertex(i, &v);
    set.insert({v.x, v.y});
  }
  return set;
}

PointSet PointsOfWkt(const std::string& wkt) {
  PointSet set;
  static const std::regex pair(R"((-?[0-9.]+(?:e[-+]?[0-9]+)?) (-?[0-9.]+(?:e[-+]?[0-9]+)?))");
  for (std::sregex_iterator it(wkt.begin(), wkt.end(), pair), end; it != end; ++it)
    set.insert({std::stod((*it)[1]), std::stod((*it)[2])});
  return set;
}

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

TEST(KyShpOgrInterop, ShapefilesWrittenByOgr2ogrReadTheSame) {
  if (!HaveGdal()) GTEST_SKIP() << "ogr2ogr not installed";
  for (const Layer& layer : kLayers) {
    TempDir dir;
    const std::string json = dir / (std::string(layer.name) + ".geojson");
    std::FILE* f = std::fopen(json.c_str(), "w");
    std::fputs(GeoJson(layer).c_str(), f);
    std::fclose(f);
    RunCommand("ogr2ogr -f 'ESRI Shapefile' '" + (dir / "ogr.shp") + "' '" + json + "' 2>&1");
    // The same files under upper-case names, as they often come from elsewhere.
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      std::string upper = ext;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      std::filesystem::copy_file(dir / (std::string("ogr") + ext), dir / ("OGRUP" + upper));
    }
    for (const char* name : {"ogr.shp", "OGRUP.SHP"}) {
      KyShpFileMapAccess access(dir / name, nullptr);
      ASSERT_TRUE(access.Connect(nullptr)) << layer.name << " " << name;
      EXPECT_EQ(access.GetObjectSet()->GetContentKind(), layer.kind);
      ASSERT_EQ(access.GetObjectSet()->GetCount(), layer.features.size()) << layer.name;
      const KyFieldSet* fields = access.GetAttributeTable()->GetRowStore()->GetFieldSet();
      const int nameField = fields->IndexOf("name"), countField = fields->IndexOf("count"),
                rateField = fields->IndexOf("rate");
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
    ASSERT_TRUE(access.ExportAttributes(dir / "ours.dbf"));

    const std::string summary = RunCommand("ogrinfo -al -so '" + (dir / "ours.shp") + "' 2>&1");
    EXPECT_NE(summary.find("Feature Count: " + std::to_string(layer.features.size())), std::string::npos) << summary;
    const std::string all = RunCommand("ogrinfo -al -q '" + (dir / "ours.shp") + "' 2>&1");
    std::vector<std::string> blocks;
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
      ASSERT_TRUE(std::regex_search(blocks[i], m, std::regex(R"(count \([A-Za-z0-9]+\) = ([^\n]*))"))) << blocks[i];
      EXPECT_EQ(std::stoi(m[1].str()), e.count);
      ASSERT_TRUE(std::regex_search(blocks[i], m, std::regex(R"(rate \(Real\) = ([^\n]*))"))) << blocks[i];
      EXPECT_EQ(std::stod(m[1].str()), e.rate);
      const std::size_t wkt = blocks[i].find_first_of("PML", blocks[i].find("rate ("));
      ASSERT_NE(wkt, std::string::npos);
      EXPECT_EQ(PointsOfWkt(blocks[i].substr(wkt)), e.points) << blocks[i];
      EXPECT_EQ(blocks[i].find("ERROR"), std::string::npos) << blocks[i];
    }
  }
}
