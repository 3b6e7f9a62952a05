// One decoded raster tile of a raster pyramid file or a tile server, with its
// map box and, for server tiles, its level, row and column. The bytes are
// decoded once when the tile is made; nothing is loaded later.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"

namespace Gdiplus {
class Bitmap;
}

class KyTileImage : public KyMapItem {
 public:
  // Decodes length bytes of data (JPEG, PNG or another format the image
  // library reads); the caller keeps its bytes. A tile whose bytes do not
  // decode holds no bitmap. row, column, level: -1 for pyramid tiles.
  KyTileImage(std::uint32_t id, const KyFloatBox& box, const void* data, std::size_t length, int row, int column,
              int level);
  ~KyTileImage() override;
  KyTileImage(const KyTileImage&) = delete;
  KyTileImage& operator=(const KyTileImage&) = delete;

  const KyFloatBox* GetExtent() const override { return &box_; }
  // True when a bitmap is held; a tile never decodes again.
  bool Load() override { return pBitmap_ != nullptr; }
  void Unload() override;
  bool IsLoaded() const override { return pBitmap_ != nullptr; }
  bool HitTest(double, double, const KyViewTransform&, KyClipper&) override { return false; }

  Gdiplus::Bitmap* GetBitmap() const { return pBitmap_; }
  // The bytes were a JPEG (they start with the JPEG start-of-image marker).
  bool IsJpeg() const { return bJpeg_ != 0; }
  // Set by the tile server once a fetch thread has drawn the tile.
  bool IsDrawn() const { return bDrawn_ != 0; }
  void SetDrawn(bool drawn) { bDrawn_ = drawn ? 1 : 0; }
  int GetRow() const { return nRow_; }
  int GetColumn() const { return nColumn_; }
  int GetLevel() const { return nLevel_; }

 private:
  std::uint8_t bDrawn_ = 0;
  std::uint8_t bJpeg_ = 0;
  int nRow_;
  int nColumn_;
  int nLevel_;
  KyFloatBox box_;
  Gdiplus::Bitmap* pBitmap_ = nullptr;  // owned; null when the bytes did not decode
};
