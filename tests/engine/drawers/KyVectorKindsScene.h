// The features that the vector sources' drawing cases share: one layer of
// each shape kind laid out in a 160 x 160 square, with a text field NAME
// ("feature <i>") that an equal theme colours by; writers of them as own
// vector files and as shapefiles, and a draw of one through the factories.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/access/KyConnectionFactory.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {

constexpr int kW = 160;
constexpr int kH = 160;

struct KindFeatures {
  const char* name;
  char letter;
  int shpType;
  std::vector<std::vector<std::vector<XY>>> features;
};

inline std::vector<KindFeatures> Layout() {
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

inline std::string NameOf(std::size_t i) { return "feature " + std::to_string(i); }

inline void WriteKyv(const std::string& base, const KindFeatures& k) {
  std::vector<std::string> bodies;
  std::vector<std::vector<Value>> rows;
  for (std::size_t i = 0; i < k.features.size(); ++i) {
    bodies.push_back(EncodeRecord(k.letter, k.features[i]));
    rows.push_back({Value(NameOf(i))});
  }
  const float extent[4] = {0, 0, 160, 160};
  WriteVectorLayer(base, EncodeVectorFile(k.letter, bodies, extent), EncodeTable({{'X', "NAME"}}, rows));
}

inline void WriteShapefile(const std::string& base, const KindFeatures& k) {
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

// Opens path through the factories and draws it under the theme; a source
// that fetches per box is queried for the scene's view first.
inline void DrawThroughFactory(DrawScene& scene, const std::string& path, const KyAccessContext& context = {}) {
  std::unique_ptr<KyMapAccess> access(CreateMapAccess(path, context));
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
  const KyFloatBox box{0, 0, static_cast<float>(kW), static_cast<float>(kH)};
  layer->Query(&box, &scene.View(), true, &scene.Abort());
  scene.Draw(layer.get());
}

// Pixels in which the two scenes differ.
inline int DifferingPixels(const DrawScene& a, const DrawScene& b) {
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += a.At(x, y) != b.At(x, y);
  return differing;
}

}  // namespace kytest
