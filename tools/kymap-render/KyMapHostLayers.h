// What the map hosts kymap-render and kymap-view share: the size option,
// the check of a connection string, the ILayers member for its kind and the
// layer name made from it.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "control/KyMapLib.h"
#include "platform/com/Bstr.h"
#include "platform/com/KyUtf.h"

namespace kymaphost {

// The schemes of the component's connection strings; anything else with
// "://" in it names no source.
inline const char* const kSchemes[] = {"ref://", "KyVtp://", "graphic://", "chart://", "grid://", "KyTileMap://"};

inline std::u16string Wide(const std::string& s) { return KyUtf8ToUtf16(s); }

inline std::string Narrow(BSTR s) { return s ? KyUtf16ToUtf8(std::u16string_view(s, SysStringLen(s))) : std::string(); }

class Bstr {
 public:
  explicit Bstr(const std::string& s) : p_(nullptr) {
    const std::u16string w = Wide(s);
    p_ = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  }
  ~Bstr() { SysFreeString(p_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return p_; }

 private:
  BSTR p_;
};

// One side: decimal digits only, 16 to 8192. Digits are counted before the
// value is formed, so a long number can never wrap into the range.
inline bool ParseSide(std::string_view text, int* side) {
  if (text.empty() || text.size() > 4) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 16 || v > 8192) return false;
  *side = v;
  return true;
}

inline bool ParseSize(const char* text, int* w, int* h) {
  const std::string_view s(text);
  const std::string_view::size_type x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int width = 0, height = 0;
  if (!ParseSide(s.substr(0, x), &width) || !ParseSide(s.substr(x + 1), &height)) return false;
  *w = width;
  *h = height;
  return true;
}

// Why the connection string can be ruled out here, or "".
inline std::string CheckConnection(const std::string& c) {
  const std::string::size_type scheme = c.find("://");
  if (scheme != std::string::npos) {
    for (const char* s : kSchemes)
      if (c.compare(0, std::strlen(s), s) == 0) return "";
    return "unknown scheme \"" + c.substr(0, scheme + 3) + "\" in \"" + c + "\"";
  }
  struct stat st;
  if (::stat(c.c_str(), &st) != 0) return "no such file: " + c;
  if (!S_ISREG(st.st_mode)) return "not a file: " + c;
  return "";
}

// The ILayers member of the string's kind: images through AddImageMapLayer,
// raster pyramids and tile servers through AddTileMapLayer, grids, graphic
// and chart layers through theirs, every other string through
// AddShapeMapLayer. AddGridMapLayer puts "grid://" in front itself.
inline HRESULT AddLayer(ILayers* layers, const std::string& c, BSTR name, VARIANT_BOOL* queued) {
  auto starts = [&](const char* prefix) { return c.compare(0, std::strlen(prefix), prefix) == 0; };
  std::string ext;
  const std::string::size_type dot = c.rfind('.'), slash = c.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = c.substr(dot);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (starts("grid://")) {
    const Bstr rest(c.substr(std::strlen("grid://")));
    return layers->AddGridMapLayer(name, rest.Get(), queued);
  }
  const Bstr connection(c);
  if (starts("graphic://")) return layers->AddGraphicLayer(name, connection.Get(), queued);
  if (starts("chart://")) return layers->AddChartLayer(name, connection.Get(), queued);
  if (starts("KyTileMap://") || (!starts("ref://") && !starts("KyVtp://") && ext == ".kyr"))
    return layers->AddTileMapLayer(name, connection.Get(), queued);
  if (!starts("ref://") && !starts("KyVtp://") &&
      (ext == ".tif" || ext == ".jpg" || ext == ".gif" || ext == ".png" || ext == ".bmp"))
    return layers->AddImageMapLayer(name, connection.Get(), queued);
  return layers->AddShapeMapLayer(name, connection.Get(), queued);
}

// A layer name from the connection string: its file name without extension,
// made unique with "#2", "#3"...
inline std::string LayerNameFor(const std::string& c, std::map<std::string, int>& used) {
  std::string name = c.substr(c.find_last_of("/\\") == std::string::npos ? 0 : c.find_last_of("/\\") + 1);
  const std::string::size_type dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.empty()) name = "layer";
  const int n = ++used[name];
  return n == 1 ? name : name + "#" + std::to_string(n);
}

}  // namespace kymaphost
