// Quillet's conversion against a bare dxflib read of the same file (empty
// callbacks): the tool should cost little beyond dxflib's own parsing.
// The drawing is generated: 90% of the vertices in LWPOLYLINEs of 90 vertices,
// the rest in old-style POLYLINEs of 100 VERTEX entities, and after each
// polyline one text per ten of its vertices.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tools/dxf/ConvertDxfToItf.h"

namespace fs = std::filesystem;

namespace {

// Compares ConvertDxfToItf with a plain DL_Dxf read on generated drawings. Drawings writes a file
// the first time a vertex count is asked for and keeps its path and entity counts for later calls.
// Each benchmark fetches its drawing, checks one untimed run against those counts and only then
// starts its loop.
struct Drawing {
  std::string sPath;
  long nVertices = 0;
  long nTexts = 0;
  long nPolylines = 0;
};

// Owns the temporary folder and the drawings in it, keyed by vertex count. References from Get
// stay valid as more sizes are added, because std::map does not move its elements.
class Drawings {
 public:
  ~Drawings() {
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  const Drawing& Get(long nVertices) {
    auto found = drawings_.find(nVertices);
    if (found != drawings_.end()) return found->second;
    if (dir_.empty()) {
      // The process id keeps runs at the same time in separate folders.
      dir_ = fs::temp_directory_path() / ("quillet-bench-" + std::to_string(getpid()));
      fs::create_directories(dir_);
    }
    Drawing& drawing = drawings_[nVertices];
    drawing.sPath = (dir_ / ("drawing-" + std::to_string(nVertices) + ".dxf")).string();
    Write(drawing, nVertices);
    return drawing;
  }

  // Call Get first: until then dir_ is empty and the result would be a relative path.
  std::string OutputPath() const { return (dir_ / "out.itf").string(); }

 private:
  static void Write(Drawing& drawing, long nVertices) {
    std::FILE* out = std::fopen(drawing.sPath.c_str(), "wb");
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", out);
    // For 100,000 vertices this is 90,000, or 1,000 LWPOLYLINEs. The other 10,000 make 100
    // POLYLINEs, and the texts come to 9,000 + 1,000.
    const long nLwVertices = nVertices / 10 * 9;
    long nText = 0;
    auto text = [&] {
      std::fprintf(out, "  0\nTEXT\n  8\nLABELS\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n 40\n2.5\n  1\nParcel %ld-A\n",
                   1000.0 + nText * 0.37, 2000.0 - nText * 0.11, nText);
      ++nText;
    };
    long nDone = 0;
    while (nDone < nLwVertices) {
      std::fputs("  0\nLWPOLYLINE\n  8\nROADS\n 90\n90\n 70\n0\n", out);
      for (int i = 0; i < 90; ++i, ++nDone) {
        std::fprintf(out, " 10\n%.4f\n 20\n%.4f\n", nDone * 0.25, 5000.0 - nDone * 0.125);
      }
      for (int i = 0; i < 9; ++i) text();
      ++drawing.nPolylines;
    }
    while (nDone < nVertices) {
      std::fputs("  0\nPOLYLINE\n  8\nRIVERS\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n0\n", out);
      int n = 0;
      // The second condition lets the last polyline end short; n then also sets how many texts
      // follow it.
      for (; n < 100 && nDone < nVertices; ++n, ++nDone) {
        std::fprintf(out, "  0\nVERTEX\n  8\nRIVERS\n 10\n%.4f\n 20\n%.4f\n 30\n0.0\n", -nDone * 0.5, nDone * 0.75);
      }
      std::fputs("  0\nSEQEND\n  8\nRIVERS\n", out);
      for (int i = 0; i < n / 10; ++i) text();
      ++drawing.nPolylines;
    }
    std::fputs("  0\nENDSEC\n  0\nEOF\n", out);
    std::fclose(out);
    drawing.nVertices = nVertices;
    drawing.nTexts = nText;
  }

  fs::path dir_;
  std::map<long, Drawing> drawings_;
};

Drawings g_Drawings;

// The output must hold one line per polyline and vertex and two per text.
bool OutputIsComplete(const Drawing& drawing, const std::string& outPath) {
  std::ifstream in(outPath, std::ios::binary);
  long nLines = 0, nFields = 0, nLabels = 0;
  for (std::string line; std::getline(in, line); ++nLines) {
    // The stream is binary and getline removes only the line feed, so the carriage return is still
    // there to match.
    if (line == "FIELD\r") ++nFields;
    if (line == "LABEL\r") ++nLabels;
  }
  // With 100,000 vertices: 1,100 polylines + 100,000 vertices + 2 x 10,000 texts = 121,100 lines.
  return nFields == drawing.nPolylines && nLabels == drawing.nTexts &&
         nLines == drawing.nPolylines + drawing.nVertices + 2 * drawing.nTexts;
}

void BM_Quillet(benchmark::State& state) {
  const Drawing& drawing = g_Drawings.Get(state.range(0));
  const std::string outPath = g_Drawings.OutputPath();
  if (!ConvertDxfToItf(drawing.sPath.c_str(), outPath.c_str()) || !OutputIsComplete(drawing, outPath)) {
    state.SkipWithError("the conversion is wrong");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ConvertDxfToItf(drawing.sPath.c_str(), outPath.c_str()));
  state.counters["vertices"] = static_cast<double>(drawing.nVertices);
  state.counters["texts"] = static_cast<double>(drawing.nTexts);
}

// Overrides only the vertex callback; the others keep the empty bodies of DL_CreationAdapter.
class CountingAdapter : public DL_CreationAdapter {
 public:
  void addVertex(const DL_VertexData&) override { ++nVertices; }
  long nVertices = 0;
};

void BM_BareDxflib(benchmark::State& state) {
  const Drawing& drawing = g_Drawings.Get(state.range(0));
  {
    // The check has its own scope, so its parser and adapter are gone before timing starts.
    CountingAdapter counting;
    DL_Dxf dxf;
    if (!dxf.in(drawing.sPath, &counting) || counting.nVertices != drawing.nVertices) {
      state.SkipWithError("dxflib did not read every vertex");
      return;
    }
  }
  for (auto _ : state) {
    // The timed read uses the plain adapter and a new parser each time, so no state carries over
    // between iterations.
    DL_CreationAdapter empty;
    DL_Dxf dxf;
    benchmark::DoNotOptimize(dxf.in(drawing.sPath, &empty));
  }
}

// The argument is the vertex count given to Get, so both benchmarks share one file per size.
BENCHMARK(BM_BareDxflib)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quillet)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
