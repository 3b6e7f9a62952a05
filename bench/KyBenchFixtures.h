// Pieces the shapefile benchmarks share: a fixtures' folder removed at exit,
// a deterministic generator and the shapelib writes of one table and object.
#pragma once

#include <shapefil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// A folder below the temporary directory named prefix-<pid>, removed when the
// program ends; with keepEnv set and that variable given, the folder it names
// is used and kept (so big fixtures can be reused between runs).
class KyBenchFolder {
 public:
  explicit KyBenchFolder(const char* prefix, const char* keepEnv = nullptr) {
    const char* kept = keepEnv ? std::getenv(keepEnv) : nullptr;
    bKeep_ = kept != nullptr;
    sPath_ = bKeep_ ? std::string(kept)
                    : (std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(::getpid())))
                          .string();
    std::filesystem::create_directories(sPath_);
  }
  ~KyBenchFolder() {
    std::error_code ec;
    if (!bKeep_) std::filesystem::remove_all(sPath_, ec);
  }
  KyBenchFolder(const KyBenchFolder&) = delete;
  KyBenchFolder& operator=(const KyBenchFolder&) = delete;
  const std::string& Path() const { return sPath_; }

 private:
  bool bKeep_ = false;
  std::string sPath_;
};

// A small deterministic generator (no seed from outside).
struct KyBenchLcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  KyBenchLcg() = default;
  explicit KyBenchLcg(std::uint64_t seed) : s(seed) {}
  // Uniform in [0, 1).
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

// base.dbf with one integer field ID numbering the records.
inline void KyBenchWriteTable(const std::string& base, int records) {
  DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
  DBFAddField(dbf, "ID", FTInteger, 9, 0);
  for (int i = 0; i < records; ++i) DBFWriteIntegerAttribute(dbf, i, 0, i);
  DBFClose(dbf);
}

// Appends one 2D shape with the given part starts to h.
inline void KyBenchWriteObject(SHPHandle h, int type, const std::vector<int>& starts, const std::vector<double>& x,
                               const std::vector<double>& y) {
  SHPObject* o = SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                 static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
  SHPWriteObject(h, -1, o);
  SHPDestroyObject(o);
}
