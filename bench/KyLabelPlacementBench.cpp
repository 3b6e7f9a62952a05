// The label pass over 500,000 synthetic places (points named by a text
// field: NAME, where names repeat as place names do, or UNIQUE, the name
// with the place's number, where none repeats), as a redraw runs it after
// the layers: for every place within 100
// pixels of the 1024 x 768 view, the row is loaded and its text built,
// measured, checked against the places already taken and, when free, drawn
// with a one-pixel halo (the default label style, in DejaVu Sans 12 px). At
// the full width, a quarter (about 25,000 candidates) and a sixteenth of it
// about the centre. Each case is validated (labels were placed) before it is
// timed.
//
// KY_BENCH_DATA=<folder> keeps the shapefile there (bench/compare_labels.py
// labels the same file with MapServer); otherwise it goes to a temporary
// folder removed at exit.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMapImageFile.h"
#include "core/surface/KyMemoryBitmap.h"
#include "core/view/KyViewTransform.h"
#include "engine/labels/KyLabel.h"
#include "engine/labels/LabelControl.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/symbols/KyTextSymbol.h"

#include "bench/KyBenchFixtures.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kWorld = 1e6;  // the places cover 0 .. kWorld on both axes
constexpr int kPlaces = 500000;

// A place name of two or three syllables, some with a number: 4 to 14 characters.
std::string PlaceName(KyBenchLcg& rng) {
  static const char* const kSyllables[] = {"gang", "nam", "san", "dong", "ri", "po", "seong", "cheon",
                                           "won",  "ju",  "mun", "hae", "gu", "yeon", "bu", "dae"};
  std::string name;
  const int n = 2 + static_cast<int>(rng.Next() * 2);
  for (int i = 0; i < n; ++i) name += kSyllables[static_cast<int>(rng.Next() * 16)];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  if (rng.Next() < 0.25) name += " " + std::to_string(1 + static_cast<int>(rng.Next() * 99));
  return name;
}

const std::string& PlacesFile() {
  static const KyBenchFolder folder("kylabels", "KY_BENCH_DATA");
  static const std::string base = [] {
    const std::string b = folder.Path() + "/places";
    if (std::filesystem::exists(b + ".dbf")) {
      DBFHandle kept = DBFOpen((b + ".dbf").c_str(), "rb");
      const bool complete = kept && DBFGetFieldIndex(kept, "UNIQUE") >= 0 && DBFGetRecordCount(kept) == kPlaces;
      if (kept) DBFClose(kept);
      if (complete) return b;
    }
    SHPHandle shp = SHPCreate((b + ".shp").c_str(), SHPT_POINT);
    DBFHandle dbf = DBFCreate((b + ".dbf").c_str());
    DBFAddField(dbf, "NAME", FTString, 24, 0);
    DBFAddField(dbf, "UNIQUE", FTString, 32, 0);
    KyBenchLcg rng(0x2545F4914F6CDD1Dull);
    for (int i = 0; i < kPlaces; ++i) {
      const double x = rng.Next() * kWorld, y = rng.Next() * kWorld;
      KyBenchWriteObject(shp, SHPT_POINT, {0}, {x}, {y});
      const std::string name = PlaceName(rng);
      DBFWriteStringAttribute(dbf, i, 0, name.c_str());
      DBFWriteStringAttribute(dbf, i, 1, (name + " " + std::to_string(i)).c_str());
    }
    SHPClose(shp);
    DBFClose(dbf);
    return b;
  }();
  return base;
}

// The places layer with one label definition on field, opened once for the run.
struct LabelledPlaces {
  explicit LabelledPlaces(const char* field) {
    auto* access = new KyShpFileMapAccess(PlacesFile() + ".shp", nullptr);
    bool cancel = false;
    bOpen = access->Connect(&cancel);
    layer = std::make_unique<KyShapeMapLayer>("places", access);
    label = new KyLabel(layer.get(), std::string("{") + field + "}", labels.GetRectList());
    label->GetTextSymbol()->SetFontName("DejaVu Sans");
    labels.AddLabel(label);
  }
  bool bOpen = false;
  std::unique_ptr<KyShapeMapLayer> layer;
  LabelControl labels;  // deleted before the layer
  KyLabel* label = nullptr;
};

LabelledPlaces& Places(bool unique) {
  static LabelledPlaces repeated("NAME"), distinct("UNIQUE");
  return unique ? distinct : repeated;
}

// The map image as the renderer has it: 24 bits, a surface on its DC.
struct MapImage {
  MapImage() : bitmap(24), surface(false) {
    bitmap.Resize(nullptr, kWidth, kHeight);
    surface.AttachDc(bitmap.GetMemDC());
  }
  KyMemoryBitmap bitmap;
  KyDrawingSurface surface;
};

void BM_LabelPass(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const bool unique = state.range(1) != 0;
  LabelledPlaces& places = Places(unique);
  if (!places.bOpen) return state.SkipWithError("places did not open");
  MapImage image;
  // The shown box: kWorld / zoom wide about the centre, the image's shape.
  const double halfW = kWorld / zoom / 2, halfH = halfW * kHeight / kWidth, c = kWorld / 2;
  // The view fits its extent into a square of the window's smaller side:
  // the square of the box's height shows the whole box across the window.
  KyViewTransform view(0, 0, kWidth, kHeight, c - halfH, c - halfH, c + halfH, c + halfH);
  view.SetScreenCorner(kWidth, kHeight);
  view.SetExtentMin(c - halfH, c - halfH);
  view.SetExtentMax(c + halfH, c + halfH);
  if (std::abs(view.WorldToScreenX(c - halfW)) > 1 || std::abs(view.WorldToScreenY(c - halfH) - kHeight) > 1)
    return state.SkipWithError("the view does not show the box");
  const bool abort = false;

  // Candidates: the places the pass looks at (within 100 pixels of the view).
  const double marginX = 100 * (2 * halfW) / kWidth, marginY = 100 * (2 * halfH) / kHeight;
  std::int64_t candidates = 0;
  KyObjectSet* set = places.layer->GetAccess()->GetObjectSet();
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    const KyFloatBox* b = item->GetExtent();
    candidates += b->xmin >= c - halfW - marginX && b->xmin <= c + halfW + marginX && b->ymin >= c - halfH - marginY &&
                  b->ymin <= c + halfH + marginY;
  }

  places.labels.DrawLabels(&image.surface, &view, &abort, 1000);  // validation, and warm-up
  const std::size_t placed = places.labels.GetRectList()->GetCount();
  if (placed < 100) return state.SkipWithError("too few labels placed");
  for (auto _ : state) places.labels.DrawLabels(&image.surface, &view, &abort, 1000);
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["placed"] = static_cast<double>(placed);
  if (const char* out = std::getenv("KY_BENCH_IMAGE")) {
    // For looking at: the last pass of the case, over white.
    MapImage look;
    look.surface.GetGraphics()->Clear(Gdiplus::Color(255, 255, 255));
    places.labels.DrawLabels(&look.surface, &view, &abort, 1000);
    const std::string path = std::string(out) + "-" + std::to_string(zoom) + (unique ? "-unique" : "") + ".png";
    SaveDcRegionToFile(look.bitmap.GetMemDC(), path.c_str(), 2, 0, 0, kWidth, kHeight, 0);
  }
}
BENCHMARK(BM_LabelPass)
    ->ArgNames({"zoom", "unique"})
    ->ArgsProduct({{16, 4, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
