// Shape layers drawn through the drawer set onto a surface with band workers
// (the renderer's map surface has them) must give the picture drawn on one
// thread: the Natural Earth countries and cities, whole and zoomed in, and
// large generated layers of lines and holed areas under a range theme (a
// symbol set chosen per feature). An abort during the walk stops it as on
// one thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawers/KyBandSpread.h"
#include "engine/themes/KyMapThemeRange.h"
#include "platform/gdiplus/KyBandWorkers.h"
#include "tests/engine/drawers/KyDrawerFixture.h"

namespace kytest {
namespace {

const std::string kCountries = KY_SOURCE_DIR "/data/naturalearth/naturalearth_lowres";
const std::string kCities = KY_SOURCE_DIR "/data/naturalearth/naturalearth_cities";

class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : n_(seed) {}
  double Next() {  // 0 .. 1
    n_ = n_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(n_ >> 11) / static_cast<double>(1ull << 53);
  }

 private:
  std::uint64_t n_;
};

// Random walks of lines and octagons with a square hole over 0..1000, each
// with a VAL of 0 to 30 for the range theme.
void WriteGenerated(const std::string& lines, const std::string& areas) {
  Lcg rng(42);
  std::vector<Feature> walks, octagons;
  std::vector<std::vector<std::string>> lineRows, areaRows;
  for (int i = 0; i < 3000; ++i) {
    std::vector<Pt> walk;
    double x = rng.Next() * 1000, y = rng.Next() * 1000;
    for (int k = 0; k < 8; ++k) {
      walk.push_back({x, y});
      x += (rng.Next() - 0.5) * 60;
      y += (rng.Next() - 0.5) * 60;
    }
    walks.push_back({walk});
    lineRows.push_back({"", std::to_string(static_cast<int>(rng.Next() * 30))});
  }
  for (int i = 0; i < 1500; ++i) {
    const double cx = rng.Next() * 1000, cy = rng.Next() * 1000, r = 3 + rng.Next() * 40, q = r / 3;
    std::vector<Pt> outer;
    for (int k = 0; k <= 8; ++k) {
      const double a = -2 * 3.14159265358979 * (k % 8) / 8;
      outer.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    octagons.push_back({outer, {{cx - q, cy - q}, {cx + q, cy - q}, {cx + q, cy + q}, {cx - q, cy + q}, {cx - q, cy - q}}});
    areaRows.push_back({"", std::to_string(static_cast<int>(rng.Next() * 30))});
  }
  WriteLayerFiles(lines, SHPT_ARC, walks, lineRows);
  WriteLayerFiles(areas, SHPT_POLYGON, octagons, areaRows);
}

void SetRangeTheme(KyShapeMapLayer& layer) {
  auto* theme = new KyMapThemeRange(&layer);
  ASSERT_TRUE(theme->SetValueFieldName("VAL"));
  ASSERT_TRUE(theme->AddRange(0, 10, MakeSet(RGB(60, 180, 80), RGB(0, 100, 0), 9, 1)));
  ASSERT_TRUE(theme->AddRange(10, 20, MakeSet(RGB(170, 80, 210), RGB(80, 0, 110), 9, 3)));
  layer.SetTheme(theme);
}

struct SceneCase {
  const char* name;
  int width, height;
  double minx, miny, maxx, maxy;
  bool generated;  // the generated layers, else the countries and cities
};

std::vector<BYTE> Draw(const SceneCase& c, const std::vector<std::string>& bases, Gdiplus::KyBandWorkers* workers) {
  DrawScene scene(c.width, c.height, c.minx, c.miny, c.maxx, c.maxy);
  scene.Canvas().S().SetBandWorkers(workers);
  for (const std::string& base : bases) {
    auto layer = OpenLayer(base);
    if (c.generated) SetRangeTheme(*layer);
    scene.Draw(layer.get());
  }
  int ink[4];
  scene.Canvas().InkBox(RGB(255, 255, 255), ink);
  EXPECT_GE(ink[0], 0) << "nothing drawn";
  return scene.Canvas().Snapshot();
}

TEST(KyShapeDrawerBandTest, SpreadLayersGiveTheSingleThreadsPicture) {
  TempDir dir;
  WriteGenerated(dir / "lines", dir / "areas");
  const SceneCase cases[] = {
      {"world", 720, 360, -180, -90, 180, 90, false},
      {"europe, features beyond the view", 400, 300, -10, 30, 40, 67.5, false},
      {"generated, range theme", 500, 500, 0, 0, 1000, 1000, true},
      {"generated, zoomed in", 300, 211, 300, 300, 500, 440, true},
  };
  Gdiplus::KyBandWorkers workers(3, 11);
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> bases =
        c.generated ? std::vector<std::string>{dir / "areas", dir / "lines"} : std::vector<std::string>{kCountries, kCities};
    const std::vector<BYTE> single = Draw(c, bases, nullptr);
    const std::vector<BYTE> spread = Draw(c, bases, &workers);
    size_t differing = 0;
    for (size_t i = 0; i < single.size(); ++i) differing += single[i] != spread[i];
    EXPECT_EQ(differing, 0u);
  }
}

TEST(KyShapeDrawerBandTest, AnAbortStopsASpreadLayersWalk) {
  Gdiplus::KyBandWorkers workers(3, 6);
  DrawScene scene(200, 200);
  scene.Canvas().S().SetBandWorkers(&workers);
  MemoryLayer memory(kKyContentPolyline);
  std::vector<MemoryShapeRow*> rows;
  for (std::uint32_t i = 0; i < 2 * KyBandSpread::kMinFeatures; ++i) {
    // Lines down the left half, then one across the right half.
    const double x = i + 1 < 2 * KyBandSpread::kMinFeatures ? 5 + i % 90 : 150;
    rows.push_back(memory.access->Add(new MemoryShapeRow(i + 1, kKyContentPolyline, {{{x, 10}, {x, 190}}})));
  }
  MemoryShapeRow* raising = rows[rows.size() / 2];
  raising->onVertex = [&](int, int) { scene.Abort() = true; };
  scene.Draw(&memory.layer);
  EXPECT_EQ(rows.back()->nLoads, 0);
  EXPECT_EQ(scene.At(150, 100), RGB(255, 255, 255));
  // Lowered again, the same surface draws the whole layer.
  raising->onVertex = nullptr;
  scene.Abort() = false;
  scene.Draw(&memory.layer);
  EXPECT_NE(scene.At(150, 100), RGB(255, 255, 255));
}

}  // namespace
}  // namespace kytest
