// Layers of the own vector file opened through their connection strings and
// drawn by the shape-layer drawer, under an equal theme on a text field of
// their tables: the picture is the reference's, and the same pixels as the
// same features read from shapefiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/access/KyConnectionFactory.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

constexpr int kW = 160;
constexpr int kH = 160;

struct KindFeatures {
  const char* name;
  char letter;
  int shpType;
  std::vector<std::vector<std::vector<XY>>> features;
};

std::vector<KindFeatures> Layout() {
  return {
      {"polygons",
       kPolygonLetter,
       SHPT_POLYGON,
       {{{{10, 70}, {10, 110}, {50, 110}, {50, 70}, {10, 70}}},
        {{{60, 70}, {60, 110}, {100, 110}, {100, 70}, {60, 70}}, {{70, 80}, {90, 80}, {90, 100}, {70, 100}, {70, 80}}},
        {{{110, 70}, {130, 110}, {150, 70}, {110, 70}}}}},
      {"polylines",
       kPolylineLetter,
       SHPT_ARC,
       {{{{10, 10}, {40, 50}, {70, 10}}}, {{{80, 10}, {100, 50}}, {{80, 50}, {100, 10}}}}},
      {"multipoints", kMultiPointLetter, SHPT_MULTIPOINT, {{{{115, 15}, {130, 30}, {145, 15}}}, {{{130, 50}}}}},
      {"points", kPointLetter, SHPT_POINT, {{{{20, 130}}}, {{{60, 130}}}, {{{100, 130}}}}},
  };
}

std::string NameOf(std::size_t i) { return "feature " + std::to_string(i); }

void WriteKyv(const std::string& base, const KindFeatures& k) {
  std::vector<std::string> bodies;
  std::vector<std::vector<Value>> rows;
  for (std::size_t i = 0; i < k.features.size(); ++i) {
    bodies.push_back(EncodeRecord(k.letter, k.features[i]));
    rows.push_back({Value(NameOf(i))});
  }
  const float extent[4] = {0, 0, 160, 160};
  WriteVectorLayer(base, EncodeVectorFile(k.letter, bodies, extent), EncodeTable({{'X', "NAME"}}, rows));
}

void WriteShapefile(const std::string& base, const KindFeatures& k) {
  std::vector<Feature> features;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < k.features.size(); ++i) {
    Feature f;
    for (const auto& part : k.features[i]) {
      f.emplace_back();
      for (const XY& p : part) f.back().push_back({p.x, p.y});
    }
    features.push_back(f);
    rows.push_back({NameOf(i)});
  }
  WriteShp(base, k.shpType, features);
  WriteDbf(base + ".dbf", {{"NAME", 'C', 16, 0}}, rows);
}

// Opens path through the factories and draws it under the theme.
void DrawThroughFactory(DrawScene& scene, const std::string& path) {
  std::unique_ptr<KyMapAccess> access(CreateMapAccess(path, KyAccessContext{}));
  ASSERT_NE(access, nullptr) << path;
  ASSERT_TRUE(access->Connect(nullptr)) << path;
  std::unique_ptr<KyLayer> layer(CreateLayer("layer", access.get()));
  ASSERT_NE(layer, nullptr);
  access.release();
  auto* shapes = static_cast<KyShapeMapLayer*>(layer.get());
  auto* theme = new KyMapThemeEqual(shapes);
  ASSERT_TRUE(theme->SetValueFieldName("NAME"));
  ASSERT_TRUE(theme->AddValue(NameOf(0), MakeSet(RGB(230, 60, 60), RGB(130, 0, 0), 9, 2)));
  ASSERT_TRUE(theme->AddValue(NameOf(1), MakeSet(RGB(60, 90, 230), RGB(0, 0, 130), 9, 2)));
  shapes->SetTheme(theme);
  scene.Draw(layer.get());
}

TEST(VectorFileDrawerVisualTest, KindsDrawAsFromShapefiles) {
  TempDir dir;
  DrawScene fromKyv(kW, kH, 0, 0, kW, kH);
  DrawScene fromShp(kW, kH, 0, 0, kW, kH);
  for (const KindFeatures& k : Layout()) {
    WriteKyv(dir / k.name, k);
    WriteShapefile(dir / k.name, k);
    DrawThroughFactory(fromKyv, dir / (std::string(k.name) + ".kyv"));
    DrawThroughFactory(fromShp, dir / (std::string(k.name) + ".shp"));
  }
  EXPECT_TRUE(KyMatchesReference("vector-file-kinds", fromKyv.Canvas().View(), 0));
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += fromKyv.At(x, y) != fromShp.At(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kytest
