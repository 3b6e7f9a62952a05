// Opening and fully querying 500,000-record own vector files against the
// shapefile source on the same features: points, and polygons with a hole,
// generated once per run (deterministic) with the tests' encoder and with
// shapelib. A full query loads, reads and unloads every record's geometry,
// as a full-extent draw does; every benchmark checks its result first.
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/KyBenchFixtures.h"
#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/vector/KyVectorFileMapAccess.h"
#include "tests/core/data/vector/KyVectorFileEncoder.h"

namespace {

// Times two access classes, one for ".kyv" and one for ".shp", on identical features. Points() and
// Polygons() hand out a BenchLayer: the base path both file sets share and the sum of the
// coordinates written. The Open and Query templates take the access class as a parameter, so both
// formats run the same code. Both go through Validate, which compares record count and vertex sum
// with what was written, before they enter the timed loop.
constexpr int kRecords = 500000;

struct BenchLayer {
  std::string base;
  double vertexSum = 0;  // sum of x + y over every vertex, to validate queries
};

const std::string& BenchDir() {
  static const KyBenchFolder folder("kyvbench", "KY_BENCH_KYV_DIR");
  return folder.Path();
}

// Writes the features as ".kyv" with its table and as ".shp" with its ".dbf".
BenchLayer Write(const std::string& name, char letter, int shpType,
                 const std::function<std::vector<std::vector<kytest::XY>>(KyBenchLcg&)>& make) {
  // Each feature comes from make once and goes to both encoders, so the two formats cannot drift
  // apart. The generator starts afresh for each layer, so a layer does not depend on which one was
  // written first.
  BenchLayer layer;
  layer.base = BenchDir() + "/" + name;
  KyBenchLcg rng;
  std::vector<std::string> bodies;
  bodies.reserve(kRecords);
  SHPHandle h = SHPCreate((layer.base + ".shp").c_str(), shpType);
  std::vector<double> x, y;
  std::vector<int> starts;
  std::vector<std::string> rows;
  rows.reserve(kRecords);
  const std::vector<kytest::FieldDesc> fields = {{'I', "ID"}};
  for (int i = 0; i < kRecords; ++i) {
    const auto parts = make(rng);
    bodies.push_back(kytest::EncodeRecord(letter, parts));
    rows.push_back(kytest::EncodeRow(fields, {i}));
    x.clear();
    y.clear();
    starts.clear();
    for (const auto& part : parts) {
      // Taken before the part's vertices are appended, so it is the index of the part's first
      // vertex. A polygon with 9 outer and 5 hole vertices gives starts {0, 9} and 14 vertices in
      // all.
      starts.push_back(static_cast<int>(x.size()));
      for (const kytest::XY& p : part) {
        x.push_back(p.x);
        y.push_back(p.y);
        layer.vertexSum += static_cast<double>(p.x) + static_cast<double>(p.y);
      }
    }
    // The part starts are passed for points too; shapelib uses them only for types that have
    // parts.
    SHPObject* o = SHPCreateObject(shpType, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    // An entity number of -1 appends, so shape i lines up with table row i.
    SHPWriteObject(h, -1, o);
    SHPDestroyObject(o);
  }
  // Closing completes the headers of the ".shp" and ".shx", so it has to come before anything
  // opens the layer.
  SHPClose(h);
  KyBenchWriteTable(layer.base, kRecords);
  const float extent[4] = {0, 0, 1e6f, 1e6f};
  kytest::WriteVectorLayer(layer.base, kytest::EncodeVectorFile(letter, bodies, extent),
                           kytest::EncodeTable(fields, rows, kRecords));
  return layer;
}

// Whole units survive as float: it holds every integer up to 16,777,216 exactly, while fractions
// near 1e6 would be rounded to sixteenths. That keeps the written sum comparable with either
// format.
float Coord(KyBenchLcg& rng) { return static_cast<float>(std::floor(rng.Next() * 1e6)); }

const BenchLayer& Points() {
  static const BenchLayer layer = Write("points", kytest::kPointLetter, SHPT_POINT, [](KyBenchLcg& rng) {
    // Declarators in one declaration are evaluated left to right, so x is drawn before y.
    const float px = Coord(rng), py = Coord(rng);
    return std::vector<std::vector<kytest::XY>>{{{px, py}}};
  });
  return layer;
}

// An octagon (clockwise, closed) with a square hole (counter-clockwise, closed).
const BenchLayer& Polygons() {
  static const BenchLayer layer = Write("polygons", kytest::kPolygonLetter, SHPT_POLYGON, [](KyBenchLcg& rng) {
    const float cx = Coord(rng), cy = Coord(rng), r = static_cast<float>(std::floor(50 + rng.Next() * 500));
    std::vector<std::vector<kytest::XY>> parts(2);
    for (int k = 0; k <= 8; ++k) {
      // The remainder brings k = 8 back to angle 0, so the last vertex equals the first exactly.
      // The minus sign makes the ring clockwise: with r = 100, k = 1 gives the offset (71, -71)
      // after rounding.
      const double a = -2 * M_PI * (k % 8) / 8;
      parts[0].push_back({static_cast<float>(cx + std::round(r * std::cos(a))),
                          static_cast<float>(cy + std::round(r * std::sin(a)))});
    }
    // Floored to keep the corners on whole units: r = 550 gives 137. The hole's corners lie about
    // 0.35 r from the centre, well inside the octagon.
    const float h = std::floor(r / 4);
    parts[1] = {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}, {cx - h, cy - h}};
    return parts;
  });
  return layer;
}

// Loads, reads and unloads every record as a full-extent draw does; the sum
// of x + y over every vertex.
double FullQuery(KyShapeMapAccess& access) {
  KyObjectSet* set = access.GetObjectSet();
  const KyFloatBox box = set->GetBox();
  // The set's own box is the query area, and no view is passed.
  access.Query(&box, nullptr, false, nullptr);
  double sum = 0;
  KyObjectSet::Iterator it;
  set->First(it);
  KyPoint2D v;
  while (KyMapItem* item = set->Next(it)) {
    auto* row = static_cast<KyShapeRow*>(item);
    // A failed load throws instead of being skipped, because a pass over fewer records would look
    // faster than it is.
    if (!row->LoadGeometry()) throw std::runtime_error("a record did not load");
    for (int p = 0; p < row->GetPartCount(); ++p)
      for (int i = 0, n = row->GetVertexCountFromPart(p); i < n; ++i) {
        row->GetVertexFromPart(p, i, &v);
        sum += v.x + v.y;
      }
    // Unloading here keeps this loop to one loaded record at a time and makes the next pass load
    // the geometry again.
    row->UnloadGeometry();
  }
  return sum;
}

// Returns an access that is already connected, or throws; the unique_ptr frees it in both cases.
template <class Access>
std::unique_ptr<Access> Connected(const std::string& path) {
  auto access = std::make_unique<Access>(path, nullptr);
  if (!access->Connect(nullptr)) throw std::runtime_error("connect failed: " + path);
  return access;
}

// Uses an access of its own, gone on return, so the timed code does not inherit its objects.
template <class Access>
void Validate(const BenchLayer& layer, const std::string& path) {
  auto access = Connected<Access>(path);
  if (access->GetObjectSet()->GetCount() != static_cast<std::uint32_t>(kRecords))
    throw std::runtime_error("wrong record count");
  const double sum = FullQuery(*access);
  // The tolerance is relative. The points sum to about 5e11, which allows a difference of about
  // 500, while an average vertex adds about 1e6, so losing one normally shows.
  if (std::fabs(sum - layer.vertexSum) > 1e-9 * std::fabs(layer.vertexSum)) throw std::runtime_error("wrong geometry");
}

// Construction and Connect are timed together. The validation has already read the files once, so
// the loop does not measure a first read from disk.
template <class Access>
void Open(benchmark::State& state, const BenchLayer& layer, const char* extension) {
  const std::string path = layer.base + extension;
  Validate<Access>(layer, path);
  for (auto _ : state) {
    auto access = std::make_unique<Access>(path, nullptr);
    if (!access->Connect(nullptr)) state.SkipWithError("connect failed");
    benchmark::DoNotOptimize(access->GetObjectSet());
    state.PauseTiming();
    access.reset();  // freeing the records is not part of opening
    state.ResumeTiming();
  }
  state.counters["records"] = kRecords;
}

// Connecting happens once, outside the loop; only the passes over the records are timed.
template <class Access>
void Query(benchmark::State& state, const BenchLayer& layer, const char* extension) {
  const std::string path = layer.base + extension;
  Validate<Access>(layer, path);
  auto access = Connected<Access>(path);
  // The sum is handed over so that the compiler cannot drop the reads that produce it.
  for (auto _ : state) benchmark::DoNotOptimize(FullQuery(*access));
  state.counters["records"] = kRecords;
}

// The layer is an argument, so it is generated before the timed loop starts. The library may call
// this function several times while it settles the iteration count; the static layer is then
// reused, but the validation runs again.
void BM_OpenPointsKyv(benchmark::State& s) { Open<KyVectorFileMapAccess>(s, Points(), ".kyv"); }
void BM_OpenPointsShp(benchmark::State& s) { Open<KyShpFileMapAccess>(s, Points(), ".shp"); }
void BM_QueryPointsKyv(benchmark::State& s) { Query<KyVectorFileMapAccess>(s, Points(), ".kyv"); }
void BM_QueryPointsShp(benchmark::State& s) { Query<KyShpFileMapAccess>(s, Points(), ".shp"); }
void BM_OpenPolygonsKyv(benchmark::State& s) { Open<KyVectorFileMapAccess>(s, Polygons(), ".kyv"); }
void BM_OpenPolygonsShp(benchmark::State& s) { Open<KyShpFileMapAccess>(s, Polygons(), ".shp"); }
void BM_QueryPolygonsKyv(benchmark::State& s) { Query<KyVectorFileMapAccess>(s, Polygons(), ".kyv"); }
void BM_QueryPolygonsShp(benchmark::State& s) { Query<KyShpFileMapAccess>(s, Polygons(), ".shp"); }

}  // namespace

// Each benchmark fetches its own layer on demand, so any of them can be run alone with a filter.
BENCHMARK(BM_OpenPointsKyv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPointsShp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPointsKyv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPointsShp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPolygonsKyv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPolygonsShp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPolygonsKyv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPolygonsShp)->Unit(benchmark::kMillisecond);
