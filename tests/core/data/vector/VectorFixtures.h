// The layers of the own vector format the tests share: one per shape kind,
// each with a table of every field kind. They are also committed, as
// written by the encoder, under fixtures/ (KY_BLESS=1 rewrites them), so a
// change of the encoder cannot hide a change of the format.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/types/KyObjectSet.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"

namespace kytest {

using Parts = std::vector<std::vector<XY>>;

struct KindLayer {
  const char* name;         // base name of the committed files
  char letter;              // shape letter of the ".kyv"
  std::int32_t shapeType;   // the object set's content kind
  std::vector<Parts> features;
};

inline std::ostream& operator<<(std::ostream& os, const KindLayer& k) { return os << k.name; }

inline std::vector<KindLayer> KindLayers() {
  return {
      {"points", kPointLetter, kKyContentPoint, {{{{10.5f, 20.25f}}}, {{{-3, 4}}}, {{{100, 0.125f}}}}},
      {"multipoints",
       kMultiPointLetter,
       kKyContentMultiPoint,
       {{{{1, 2}, {3, 4}, {5, -6}}}, {{{0, 0}}}, {{}}}},
      {"polylines",
       kPolylineLetter,
       kKyContentPolyline,
       {{{{0, 0}, {10, 10}, {20, 0}}}, {{{30, 30}, {40, 30}}, {{30, 40}, {40, 40}, {45, 50}}}}},
      {"polygons",
       kPolygonLetter,
       kKyContentPolygon,
       {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}},
        {{{20, 20}, {20, 40}, {40, 40}, {40, 20}, {20, 20}}, {{25, 25}, {35, 25}, {35, 35}, {25, 35}, {25, 25}}},
        {{{50, 50}, {60, 55}, {50, 60}, {50, 50}}, {{70, 50}, {80, 50}, {75, 60}, {70, 50}}}}},
  };
}

// One field of every kind, and the texts their values read as.
inline std::vector<FieldDesc> AllKindsFields() {
  return {{'s', "SMALL"}, {'S', "SHORT"}, {'I', "COUNT"}, {'F', "RATIO"}, {'D', "AREA"}, {'X', "NAME"}};
}
inline std::vector<Value> AllKindsRow(int i) {
  return {Value(-5 - i), Value(-300 + i), Value(70000 + i), Value(1.25 + i), Value(2.5 + i),
          Value("  feature " + std::to_string(i) + "  ")};
}
inline std::vector<std::string> AllKindsRowText(int i) {
  char f[32], d[32];
  std::snprintf(f, sizeof f, "%.3f", 1.25 + i);
  std::snprintf(d, sizeof d, "%.6f", 2.5 + i);
  return {std::to_string(-5 - i), std::to_string(-300 + i), std::to_string(70000 + i), f, d,
          "feature " + std::to_string(i)};
}

inline VectorFileBytes EncodeKindFile(const KindLayer& k) {
  std::vector<std::string> bodies;
  float extent[4] = {1e30f, 1e30f, -1e30f, -1e30f};
  for (const Parts& f : k.features) {
    bodies.push_back(EncodeRecord(k.letter, f));
    for (const auto& part : f)
      for (const XY& p : part) {
        extent[0] = std::min(extent[0], p.x);
        extent[1] = std::min(extent[1], p.y);
        extent[2] = std::max(extent[2], p.x);
        extent[3] = std::max(extent[3], p.y);
      }
  }
  return EncodeVectorFile(k.letter, bodies, extent);
}

inline TableBytes EncodeKindTable(const KindLayer& k) {
  std::vector<std::vector<Value>> rows;
  for (std::size_t i = 0; i < k.features.size(); ++i) rows.push_back(AllKindsRow(static_cast<int>(i)));
  return EncodeTable(AllKindsFields(), rows);
}

inline void WriteKindLayer(const std::string& base, const KindLayer& k) {
  WriteVectorLayer(base, EncodeKindFile(k), EncodeKindTable(k));
}

inline std::string CommittedFixture(const std::string& name) {
  return std::string(KY_SOURCE_DIR) + "/tests/core/data/vector/fixtures/" + name;
}

}  // namespace kytest
