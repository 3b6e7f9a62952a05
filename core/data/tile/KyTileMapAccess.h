// A tile server ("KyTileMap://" + base address, fetched as "http://" + base).
// Connect reads the level description "/metadata.xml" once. Each Query picks
// the level whose map units per pixel are nearest the view's, draws the held
// tiles of the visible range at once, drops every other held tile, and
// fetches each missing tile ("<base>/<level+1>/<row>/<column>.png") on its
// own thread, at most 8 at a time; a fetched tile is decoded, kept and drawn
// into the map surface as it arrives, under the source's lock. The query
// returns when all its fetches have ended.
//
// A reply that does not decode (an error page, a broken image) is neither
// kept nor drawn, so the next query asks for it again. Levels whose tile
// size, units per pixel or grid are not positive and finite are left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/KyMapAccess.h"
#include "core/data/tile/KyTileLevel.h"
#include "core/util/KyCriticalSection.h"

class KyDrawingSurface;
class KyTileImage;

// Draws one tile into surface through view (the engine's raster tile drawer).
using KyTileDrawFunction = void (*)(KyTileImage* tile, const KyViewTransform* view, KyDrawingSurface* surface,
                                    BYTE alpha);

class KyTileMapAccess : public KyMapAccess {
 public:
  static constexpr int kMaxFetchThreads = 8;
  static constexpr std::uint32_t kMetadataBufferSize = 1048576;
  static constexpr std::uint32_t kTileBufferSize = 524288;
  // Ids run 0 to 9,999; a query needing more tiles than ids fetches none.
  static constexpr std::uint32_t kTileIdCount = 10000;

  // surface and draw may be null: fetched tiles are then only kept, for the
  // tile drawer to draw.
  KyTileMapAccess(const std::string& connection, HWND owner, KyDrawingSurface* surface, KyTileDrawFunction draw);
  ~KyTileMapAccess() override;

  // False when the description cannot be downloaded or holds no usable level.
  bool Connect(const bool* cancel) override;
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override;

  // The usable levels of a description.
  static std::vector<KyTileLevel> ParseLevels(std::string_view text);
  // The index into GetLevels of the level for unitsPerPixel; -1 without levels.
  int ChooseLevel(double unitsPerPixel) const;
  const std::vector<KyTileLevel>& GetLevels() const { return vecLevels_; }
  const std::string& GetBaseAddress() const { return strBase_; }
  // Guards the set and the surface against the fetch threads.
  KyCriticalSection& GetLock() { return csLock_; }

 private:
  struct FetchRequest;
  static DWORD TileFetchThreadProc(void* request);

  std::vector<KyTileLevel> vecLevels_;
  std::uint32_t nNextTileId_ = 0;
  KyDrawingSurface* pSurface_;  // the map image's surface; not owned
  KyTileDrawFunction pfnDraw_;
  HANDLE hSemaphore_;  // 8 fetches at a time
  KyCriticalSection csLock_;
  std::string strBase_;
};
