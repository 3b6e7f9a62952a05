// Small shapefiles written by the tests themselves with shapelib, in a fresh
// temporary folder per test.
#pragma once

#include <shapefil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/KyShapeRow.h"

namespace kytest {

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kyshpXXXXXX").string();
    path_ = ::mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  // Names in the folder, sorted.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

struct Pt {
  double x, y;
};
// One feature: its parts (points of a point feature: one part of one point).
// An empty list of parts is a null record.
using Feature = std::vector<std::vector<Pt>>;

// Writes base.shp/.shx with the features as shapelib shapes of type type.
inline void WriteShp(const std::string& base, int type, const std::vector<Feature>& features) {
  SHPHandle h = SHPCreate((base + ".shp").c_str(), type);
  for (const Feature& f : features) {
    std::vector<double> x, y, z;
    std::vector<int> starts;
    for (const auto& part : f) {
      starts.push_back(static_cast<int>(x.size()));
      for (const Pt& p : part) {
        x.push_back(p.x);
        y.push_back(p.y);
        z.push_back(p.x + p.y);  // something other than zero for Z files
      }
    }
    SHPObject* o = x.empty()
                       ? SHPCreateObject(SHPT_NULL, -1, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr)
                       : SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                         static_cast<int>(x.size()), x.data(), y.data(), z.data(), nullptr);
    SHPWriteObject(h, -1, o);
    SHPDestroyObject(o);
  }
  SHPClose(h);
}

struct Field {
  std::string name;
  char type;  // dBASE type: C, N, F, L, D
  int width;
  int decimals;
};

// Writes base.dbf with the fields and rows of raw texts (one per field).
inline void WriteDbf(const std::string& path, const std::vector<Field>& fields,
                     const std::vector<std::vector<std::string>>& rows) {
  DBFHandle h = DBFCreate(path.c_str());
  for (const Field& f : fields) DBFAddNativeFieldType(h, f.name.c_str(), f.type, f.width, f.decimals);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (rows[r][i].empty())
        DBFWriteNULLAttribute(h, static_cast<int>(r), static_cast<int>(i));
      else
        DBFWriteAttributeDirectly(h, static_cast<int>(r), static_cast<int>(i), const_cast<char*>(rows[r][i].c_str()));
    }
  DBFClose(h);
}

// A table with one text field "ID" holding 0 .. n-1.
inline void WriteIdDbf(const std::string& path, int n) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < n; ++i) rows.push_back({std::to_string(i)});
  WriteDbf(path, {{"ID", 'C', 10, 0}}, rows);
}

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Square ring, clockwise (an outer ring in shapefile terms), closed.
inline std::vector<Pt> SquareCw(double x0, double y0, double side) {
  return {{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}, {x0, y0}};
}
// Square ring, counter-clockwise (a hole), closed.
inline std::vector<Pt> SquareCcw(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

// A record's geometry as parts of points.
inline Feature GeometryOf(const KyShapeRow& row) {
  Feature f;
  for (int p = 0; p < row.GetPartCount(); ++p) {
    std::vector<Pt> part;
    for (int i = 0; i < row.GetVertexCountFromPart(p); ++i) {
      KyPoint2D v{};
      row.GetVertexFromPart(p, i, &v);
      part.push_back({v.x, v.y});
    }
    f.push_back(part);
  }
  return f;
}

// Exact equality of every vertex of every part.
inline bool SameGeometry(const Feature& a, const Feature& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t p = 0; p < a.size(); ++p) {
    if (a[p].size() != b[p].size()) return false;
    for (std::size_t i = 0; i < a[p].size(); ++i)
      if (a[p][i].x != b[p][i].x || a[p][i].y != b[p][i].y) return false;
  }
  return true;
}

}  // namespace kytest
