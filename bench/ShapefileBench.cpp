// Opening and fully querying shapefiles: 100,000 polygons with holes and
// 500,000 points, generated once per run (deterministic). A full query loads,
// reads and unloads every record's geometry, as a full-extent draw does; it is
// compared with reading the same ".shp" bytes with read(). Counters give the
// bytes held per byte of ".shp": all that opening holds (heap, mapped chunks
// and the set's record blocks), the records' blocks alone, and what a query
// holds beyond that at its peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <shapefil.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/data/shape/KyShpShapeRow.h"

#include "bench/KyBenchFixtures.h"

namespace {

struct BenchFile {
  std::string shp;
  int records = 0;
  double vertexSum = 0;  // sum of x + y over every vertex, to validate queries
  std::uintmax_t shpBytes = 0;
};

const std::string& BenchDir() {
  static const KyBenchFolder folder("kybench");
  return folder.Path();
}

const BenchFile& Polygons() {
  static const BenchFile file = [] {
    BenchFile f;
    const std::string base = BenchDir() + "/polygons";
    f.records = 100000;
    SHPHandle h = SHPCreate((base + ".shp").c_str(), SHPT_POLYGON);
    KyBenchLcg rng;
    std::vector<double> x, y;
    for (int i = 0; i < f.records; ++i) {
      const double cx = rng.Next() * 1e6, cy = rng.Next() * 1e6, r = 50 + rng.Next() * 500;
      x.clear();
      y.clear();
      // Outer ring clockwise: an octagon, closed.
      for (int k = 0; k <= 8; ++k) {
        const double a = -2 * M_PI * (k % 8) / 8;
        x.push_back(cx + r * std::cos(a));
        y.push_back(cy + r * std::sin(a));
      }
      // Hole counter-clockwise: a square, closed.
      const double h2 = r / 4;
      const double hx[] = {cx - h2, cx + h2, cx + h2, cx - h2, cx - h2};
      const double hy[] = {cy - h2, cy - h2, cy + h2, cy + h2, cy - h2};
      for (int k = 0; k < 5; ++k) {
        x.push_back(hx[k]);
        y.push_back(hy[k]);
      }
      for (std::size_t k = 0; k < x.size(); ++k) f.vertexSum += x[k] + y[k];
      const int starts[] = {0, 9};
      SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, 2, starts, nullptr, static_cast<int>(x.size()), x.data(),
                                     y.data(), nullptr, nullptr);
      SHPWriteObject(h, -1, o);
      SHPDestroyObject(o);
    }
    SHPClose(h);
    KyBenchWriteTable(base, f.records);
    f.shp = base + ".shp";
    f.shpBytes = std::filesystem::file_size(f.shp);
    return f;
  }();
  return file;
}

const BenchFile& Points() {
  static const BenchFile file = [] {
    BenchFile f;
    const std::string base = BenchDir() + "/points";
    f.records = 500000;
    SHPHandle h = SHPCreate((base + ".shp").c_str(), SHPT_POINT);
    KyBenchLcg rng;
    for (int i = 0; i < f.records; ++i) {
      double x = rng.Next() * 1e6, y = rng.Next() * 1e6;
      f.vertexSum += x + y;
      SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
      SHPWriteObject(h, -1, o);
      SHPDestroyObject(o);
    }
    SHPClose(h);
    KyBenchWriteTable(base, f.records);
    f.shp = base + ".shp";
    f.shpBytes = std::filesystem::file_size(f.shp);
    return f;
  }();
  return file;
}

// Heap in use, large chunks that malloc maps apart included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::size_t RecordBlockBytes(KyShpFileMapAccess& access) {
  return access.GetObjectSet() ? access.GetObjectSet()->GetRecordBlocks().GetBytes() : 0;
}

// Loads, reads and unloads every record as a full-extent draw does; the sum of
// x + y over every vertex.
double FullQuery(KyShpFileMapAccess& access, std::size_t* peakHeap) {
  KyObjectSet* set = access.GetObjectSet();
  const KyFloatBox box = set->GetBox();
  access.Query(&box, nullptr, false, nullptr);
  double sum = 0;
  KyObjectSet::Iterator it;
  set->First(it);
  KyPoint2D v;
  while (KyMapItem* item = set->Next(it)) {
    auto* row = static_cast<KyShapeRow*>(item);
    if (!row->LoadGeometry()) throw std::runtime_error("a record did not load");
    for (int p = 0; p < row->GetPartCount(); ++p)
      for (int i = 0, n = row->GetVertexCountFromPart(p); i < n; ++i) {
        row->GetVertexFromPart(p, i, &v);
        sum += v.x + v.y;
      }
    if (peakHeap && (item->GetId() & 1023) == 0) *peakHeap = std::max(*peakHeap, HeapInUse());
    row->UnloadGeometry();
  }
  return sum;
}

void Validate(const BenchFile& f, KyShpFileMapAccess& access) {
  if (!access.Connect(nullptr)) throw std::runtime_error("connect failed");
  if (access.GetObjectSet()->GetCount() != static_cast<std::uint32_t>(f.records))
    throw std::runtime_error("wrong record count");
  const double sum = FullQuery(access, nullptr);
  if (std::fabs(sum - f.vertexSum) > 1e-6 * std::fabs(f.vertexSum)) throw std::runtime_error("wrong geometry");
}

void Open(benchmark::State& state, const BenchFile& f) {
  {
    KyShpFileMapAccess check(f.shp, nullptr);
    Validate(f, check);
  }
  std::size_t held = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    auto access = std::make_unique<KyShpFileMapAccess>(f.shp, nullptr);
    state.ResumeTiming();
    if (!access->Connect(nullptr)) state.SkipWithError("connect failed");
    benchmark::DoNotOptimize(access->GetObjectSet());
    state.PauseTiming();
    records = RecordBlockBytes(*access);
    held = HeapInUse() - before + records;
    access.reset();  // freeing the records is not part of opening
    state.ResumeTiming();
  }
  const auto shp = static_cast<double>(f.shpBytes);
  state.counters["records"] = f.records;
  state.counters["held_per_shp_byte"] = static_cast<double>(held) / shp;
  state.counters["record_blocks_per_shp_byte"] = static_cast<double>(records) / shp;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.shpBytes));
}

void Query(benchmark::State& state, const BenchFile& f) {
  KyShpFileMapAccess access(f.shp, nullptr);
  Validate(f, access);
  // The heap high-water mark of one query, measured outside the timing.
  std::size_t peak = 0;
  const std::size_t base = HeapInUse();
  const std::size_t blocks = RecordBlockBytes(access);
  FullQuery(access, &peak);
  if (RecordBlockBytes(access) != blocks) state.SkipWithError("the query grew the record blocks");
  for (auto _ : state) benchmark::DoNotOptimize(FullQuery(access, nullptr));
  state.counters["records"] = f.records;
  state.counters["extra_heap_per_shp_byte"] =
      static_cast<double>(peak > base ? peak - base : 0) / static_cast<double>(f.shpBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.shpBytes));
}

// The floor: the same ".shp" bytes read with read() (from the page cache, as
// the queries above read them).
void ReadBytes(benchmark::State& state, const BenchFile& f) {
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    int fd = ::open(f.shp.c_str(), O_RDONLY);
    std::size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += static_cast<std::size_t>(n);
    ::close(fd);
    if (total != f.shpBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.shpBytes));
}

void BM_OpenPolygons(benchmark::State& s) { Open(s, Polygons()); }
void BM_QueryPolygons(benchmark::State& s) { Query(s, Polygons()); }
void BM_ReadPolygonsShp(benchmark::State& s) { ReadBytes(s, Polygons()); }
void BM_OpenPoints(benchmark::State& s) { Open(s, Points()); }
void BM_QueryPoints(benchmark::State& s) { Query(s, Points()); }
void BM_ReadPointsShp(benchmark::State& s) { ReadBytes(s, Points()); }

}  // namespace

BENCHMARK(BM_OpenPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPolygonsShp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPointsShp)->Unit(benchmark::kMillisecond);
