// A writer of raster pyramid files for the tests (the component only reads
// them), following the layout documented in KyRasterFileMapAccess.h, and
// solid-colour tiles whose colour says which tile they are.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/data/tile/KyRasterFileMapAccess.h"
#include "platform/gdiplus/KyFreeImageInclude.h"

namespace kytest {

// The colour of tile (level, row, column): red 50 * level + 10, green 30 * row, blue 30 * column.
inline std::uint32_t TileColour(int level, int row, int column) {
  return static_cast<std::uint32_t>((50 * level + 10) << 16 | (30 * row) << 8 | (30 * column));
}

// An encoded w x h image of one colour (0xRRGGBB): PNG, or JPEG when jpeg.
inline std::string SolidTileBytes(int w, int h, std::uint32_t rgb, bool jpeg = false) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  for (int y = 0; y < h; ++y) {
    BYTE* row = FreeImage_GetScanLine(dib, y);
    for (int x = 0; x < w; ++x) {
      row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(rgb >> 16);
      row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(rgb >> 8);
      row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(rgb);
    }
  }
  FIMEMORY* mem = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(jpeg ? FIF_JPEG : FIF_PNG, dib, mem, jpeg ? JPEG_QUALITYSUPERB : 0);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(mem, &data, &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(mem);
  FreeImage_Unload(dib);
  return bytes;
}

struct KyrSpec {
  double originX = 1000, originY = 2000;  // west and south edges
  double pixelX = 2, pixelY = 2;          // map units per pixel at level 0
  int width = 0, height = 0;              // level 0 pixels
  int tileWidth = 16, tileHeight = 16;
  int levels = 1;
  // The bytes of tile (level, row, column, its pixel width, height).
  std::function<std::string(int, int, int, int, int)> tile = [](int l, int r, int c, int w, int h) {
    return SolidTileBytes(w, h, TileColour(l, r, c));
  };
};

template <class T>
void Put(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof b);
}

// The whole file as bytes.
inline std::string KyrBytes(const KyrSpec& s) {
  std::vector<int> rows, columns, lastW, lastH;
  int w = s.width, h = s.height;
  int r = (h + s.tileHeight - 1) / s.tileHeight, c = (w + s.tileWidth - 1) / s.tileWidth;
  for (int l = 0; l < s.levels; ++l) {
    rows.push_back(r);
    columns.push_back(c);
    lastW.push_back(w - (c - 1) * s.tileWidth);
    lastH.push_back(h - (r - 1) * s.tileHeight);
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    r = (r + 1) / 2;
    c = (c + 1) / 2;
  }
  std::string head(kKyRasterFileSignature, sizeof kKyRasterFileSignature);
  Put(head, s.originX);
  Put(head, s.originY);
  Put(head, rows[0]);
  Put(head, columns[0]);
  Put(head, s.pixelX);
  Put(head, s.pixelY);
  Put(head, s.levels);
  Put(head, s.tileWidth);
  Put(head, s.tileHeight);
  for (int l = 0; l < s.levels; ++l) {
    Put(head, lastW[l]);
    Put(head, lastH[l]);
  }
  std::vector<std::string> tiles;
  for (int l = 0; l < s.levels; ++l)
    for (int y = 0; y < rows[l]; ++y)
      for (int x = 0; x < columns[l]; ++x)
        tiles.push_back(s.tile(l, y, x, x == columns[l] - 1 ? lastW[l] : s.tileWidth,
                               y == rows[l] - 1 ? lastH[l] : s.tileHeight));
  std::uint32_t offset = static_cast<std::uint32_t>(head.size() + 4 * (tiles.size() + 1));
  std::string table, data;
  for (const std::string& t : tiles) {
    Put(table, offset);
    offset += static_cast<std::uint32_t>(t.size());
    data += t;
  }
  Put(table, offset);
  return head + table + data;
}

inline void WriteKyr(const std::string& path, const KyrSpec& s) {
  std::ofstream(path, std::ios::binary) << KyrBytes(s);
}

}  // namespace kytest
