// The label pass's text work: 10,000 labels on a 1024 x 768 map image, drawn
// plainly, with the one-pixel halo of the default text style, and as outlined
// glyph paths. The pass measures every label (its collision rectangle) before
// it draws it; the "Pass" cases do both, the "Text" cases only draw. Labels
// with halos must cost at most three times the same labels drawn plainly:
// BM_HaloOverPlain reports that ratio for both forms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/surface/KyDrawingSurface.h"
#include "core/surface/KyMemoryBitmap.h"
#include "engine/symbols/KyTextSymbol.h"

namespace {

constexpr int kLabels = 10000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr COLORREF kBackground = 0x808080;  // grey, so that white halos show

struct Label {
  std::u16string text;
  std::int32_t x;
  std::int32_t y;
};

// Place and road names of a few lengths, Latin and Hangul, at pseudo-random anchors.
std::vector<Label> MakeLabels() {
  static const char16_t* const kNames[] = {
      u"Seoul",  u"Busan Station", u"서울특별시",          u"한강대교",  u"Route 7", u"Gangnam-daero",
      u"중앙로", u"Pier 12",       u"부산광역시 해운대구", u"North Gate"};
  std::vector<Label> labels;
  labels.reserve(kLabels);
  std::uint64_t state = 7;
  auto next = [&state](int range) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(range));
  };
  for (int i = 0; i < kLabels; ++i) {
    std::u16string text = kNames[i % 10];
    text += u' ';
    for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
    labels.push_back({text, next(kWidth), next(kHeight)});
  }
  return labels;
}

class Scene {
 public:
  Scene() : bitmap_(24), surface_(false), labels_(MakeLabels()) {
    if (!bitmap_.Resize(nullptr, kWidth, kHeight)) return;
    surface_.AttachDc(bitmap_.GetMemDC());
    bReady_ = surface_.GetGraphics() != nullptr;
  }

  bool Ready() const { return bReady_; }

  void Clear() {
    surface_.GetGraphics()->Clear(
        Gdiplus::Color(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground)));
  }

  // measure: as the label pass does, the text's size before it is drawn.
  void Draw(KyTextSymbol& symbol, bool measure) {
    symbol.Apply(&surface_);
    for (const Label& l : labels_) {
      const auto* text = reinterpret_cast<const WCHAR*>(l.text.c_str());
      if (measure) {
        int w = 0;
        int h = 0;
        surface_.MeasureText(text, &w, &h);
        benchmark::DoNotOptimize(w + h);
      }
      symbol.DrawText(&surface_, l.x, l.y, text, 0);
    }
  }

  // Pixels darker than the background (text) and lighter (halo).
  void Count(int* dark, int* light) const {
    *dark = *light = 0;
    const auto* bits = static_cast<const BYTE*>(bitmap_.GetBits());
    for (int y = 0; y < kHeight; ++y) {
      const BYTE* row = bits + static_cast<std::ptrdiff_t>(y) * bitmap_.GetStride();
      for (int x = 0; x < kWidth; ++x) {
        const int v = row[3 * x + 1];
        if (v < 0x60) ++*dark;
        if (v > 0xA0) ++*light;
      }
    }
  }

 private:
  KyMemoryBitmap bitmap_;
  KyDrawingSurface surface_;
  std::vector<Label> labels_;
  bool bReady_ = false;
};

KyTextSymbol MakeSymbol(bool halo, bool path) {
  KyTextSymbol symbol;
  symbol.SetFontName("DejaVu Sans");
  symbol.SetOutlineEnable(halo);
  symbol.SetEffectEnable(!path);
  return symbol;
}

// Draws once and checks that the style came out as asked before any timing.
bool Validate(Scene& scene, KyTextSymbol& symbol, bool halo, benchmark::State& state) {
  scene.Clear();
  scene.Draw(symbol, false);
  int dark = 0;
  int light = 0;
  scene.Count(&dark, &light);
  if (dark < 10000 || (halo ? light < 10000 : light != 0)) {
    char why[96];
    std::snprintf(why, sizeof why, "unexpected picture: %d text pixels, %d halo pixels", dark, light);
    state.SkipWithError(why);
    return false;
  }
  return true;
}

void RunLabels(benchmark::State& state, bool halo, bool path, bool measure) {
  Scene scene;
  if (!scene.Ready()) {
    state.SkipWithError("no map image");
    return;
  }
  KyTextSymbol symbol = MakeSymbol(halo, path);
  if (!Validate(scene, symbol, halo, state)) return;
  for (auto _ : state) {
    scene.Clear();
    scene.Draw(symbol, measure);
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
}

void BM_PassPlain(benchmark::State& state) { RunLabels(state, false, false, true); }
void BM_PassHalo(benchmark::State& state) { RunLabels(state, true, false, true); }
void BM_TextPlain(benchmark::State& state) { RunLabels(state, false, false, false); }
void BM_TextHalo(benchmark::State& state) { RunLabels(state, true, false, false); }
void BM_TextOutlinedPath(benchmark::State& state) { RunLabels(state, true, true, false); }

// Both styles in every iteration, so the ratio is measured under the same
// load. Argument 1: with the pass's measuring; 0: drawing only.
void BM_HaloOverPlain(benchmark::State& state) {
  const bool measure = state.range(0) != 0;
  Scene scene;
  if (!scene.Ready()) {
    state.SkipWithError("no map image");
    return;
  }
  KyTextSymbol plain = MakeSymbol(false, false);
  KyTextSymbol halo = MakeSymbol(true, false);
  if (!Validate(scene, plain, false, state) || !Validate(scene, halo, true, state)) return;
  using Clock = std::chrono::steady_clock;
  Clock::duration plainTime{};
  Clock::duration haloTime{};
  for (auto _ : state) {
    scene.Clear();
    const auto t0 = Clock::now();
    scene.Draw(plain, measure);
    const auto t1 = Clock::now();
    scene.Clear();
    const auto t2 = Clock::now();
    scene.Draw(halo, measure);
    const auto t3 = Clock::now();
    plainTime += t1 - t0;
    haloTime += t3 - t2;
  }
  state.counters["halo_over_plain"] =
      plainTime.count() > 0 ? static_cast<double>(haloTime.count()) / static_cast<double>(plainTime.count()) : 0;
}

BENCHMARK(BM_PassPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassHalo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextHalo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextOutlinedPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HaloOverPlain)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
