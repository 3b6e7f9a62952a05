// Writes small shapefiles with their dBASE tables into a temporary folder and
// opens them through the real shapefile access, for layer and theme tests.
#pragma once

#include <gtest/gtest.h>
#include <shapefil.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/shape/KyShpFileMapAccess.h"

namespace kytest {

// One temporary folder per instance, removed with it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kylayer-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct Field {
  const char* name;
  DBFFieldType type;
  int width;
  int decimals;
};

// One record: its parts as rings or runs of (x, y), and its attribute texts
// (one per field; nullptr writes a dBASE null).
struct Record {
  std::vector<std::vector<std::pair<double, double>>> parts;
  std::vector<const char*> values;
};

// Writes base.shp/.shx/.dbf; false when shapelib refuses.
inline bool WriteShapefile(const std::string& base, int shpType, const std::vector<Field>& fields,
                           const std::vector<Record>& records) {
  SHPHandle shp = SHPCreate((base + ".shp").c_str(), shpType);
  DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
  if (!shp || !dbf) {
    if (shp) SHPClose(shp);
    if (dbf) DBFClose(dbf);
    return false;
  }
  bool ok = true;
  for (const Field& f : fields) ok = ok && DBFAddField(dbf, f.name, f.type, f.width, f.decimals) >= 0;
  for (const Record& r : records) {
    std::vector<int> starts;
    std::vector<double> x, y;
    for (const auto& part : r.parts) {
      starts.push_back(static_cast<int>(x.size()));
      for (const auto& [px, py] : part) x.push_back(px), y.push_back(py);
    }
    SHPObject* o = SHPCreateObject(shpType, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    const int id = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    ok = ok && id >= 0;
    for (int i = 0; i < static_cast<int>(r.values.size()); ++i) {
      const char* v = r.values[i];
      // shapelib writes numeric fields from doubles only.
      if (!v)
        ok = ok && DBFWriteNULLAttribute(dbf, id, i);
      else if (fields[i].type == FTString)
        ok = ok && DBFWriteStringAttribute(dbf, id, i, v);
      else
        ok = ok && DBFWriteDoubleAttribute(dbf, id, i, atof(v));
    }
  }
  SHPClose(shp);
  DBFClose(dbf);
  return ok;
}

// A connected access to base.shp, or null.
inline std::unique_ptr<KyShpFileMapAccess> OpenShapefile(const std::string& base) {
  auto access = std::make_unique<KyShpFileMapAccess>(base + ".shp", nullptr);
  bool cancel = false;
  if (!access->Connect(&cancel)) return nullptr;
  return access;
}

}  // namespace kytest
