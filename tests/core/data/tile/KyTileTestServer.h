// A tile server for the tests and benchmarks, on the HTTP test server: it
// serves "<prefix>/metadata.xml" describing the given levels, and for every
// tile of every level "<prefix>/<level + 1>/<row>/<column>.png", a solid PNG
// whose colour is TileColour(level, row, column). Fault modes per tile: 404
// with an error page, a slow reply, a broken PNG; the description can be
// replaced by any text (one that lies). Counts requests per tile. Hold()
// keeps every tile request waiting in its handler until Release(): a test
// sees the fetches running at once without timing them.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/core/data/tile/KyrFixtures.h"
#include "tests/support/http/KyTestHttpServer.h"

namespace kytest {

struct TileServerLevel {
  double tileWidth, tileHeight, unitsPerPixel, minX, minY;
  int rows, columns;
};

inline std::string TileMetadataXml(const std::vector<TileServerLevel>& levels) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TileMap version=\"1.0\">\n <Levels>\n";
  char line[512];
  for (const TileServerLevel& l : levels) {
    std::snprintf(line, sizeof line,
                  "  <Level><Scale>%g</Scale><TileMapWidth>%.17g</TileMapWidth><TileMapHeight>%.17g</TileMapHeight>"
                  "<UnitsPerPixel>%.17g</UnitsPerPixel><MinX>%.17g</MinX><MinY>%.17g</MinY><Rows>%d</Rows>"
                  "<Columns>%d</Columns></Level>\n",
                  l.unitsPerPixel * 3780, l.tileWidth, l.tileHeight, l.unitsPerPixel, l.minX, l.minY, l.rows,
                  l.columns);
    xml += line;
  }
  return xml + " </Levels>\n</TileMap>\n";
}

class KyTileTestServer {
 public:
  enum class Fault { None, NotFound, Slow, BrokenPng };

  explicit KyTileTestServer(std::vector<TileServerLevel> levels, int tilePixels = 16, std::string prefix = "/tiles")
      : levels_(std::move(levels)), nTilePixels_(tilePixels), prefix_(std::move(prefix)) {
    http_.Answer(prefix_ + "/metadata.xml", [this](const KyTestHttpRequest&) {
      std::lock_guard lock(mutex_);
      return KyTestHttpReply::Text(metadata_.empty() ? TileMetadataXml(levels_) : metadata_);
    });
    for (int l = 0; l < static_cast<int>(levels_.size()); ++l)
      for (int r = 0; r < levels_[l].rows; ++r)
        for (int c = 0; c < levels_[l].columns; ++c)
          http_.Answer(TilePath(l, r, c), [this, l, r, c](const KyTestHttpRequest&) { return Tile(l, r, c); });
  }

  ~KyTileTestServer() { Release(); }  // a handler still held would stop the server from stopping

  KyTestHttpServer& Http() { return http_; }
  // The connection string of the server.
  std::string Connection() const { return "KyTileMap://127.0.0.1:" + std::to_string(http_.GetPort()) + prefix_; }
  std::string TilePath(int level, int row, int column) const {
    return prefix_ + "/" + std::to_string(level + 1) + "/" + std::to_string(row) + "/" + std::to_string(column) +
           ".png";
  }

  void SetMetadata(std::string text) {
    std::lock_guard lock(mutex_);
    metadata_ = std::move(text);
  }
  void SetFault(int level, int row, int column, Fault fault, int delayMs = 0) {
    std::lock_guard lock(mutex_);
    faults_[{level, row, column}] = {fault, delayMs};
  }
  // Requests for tile (level, row, column) so far.
  int Requests(int level, int row, int column) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find({level, row, column});
    return it == counts_.end() ? 0 : it->second;
  }
  int TileRequests() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [key, count] : counts_) n += count;
    return n;
  }

  // From now on tile requests wait until Release(), which lets every one go
  // on, now and later, until the next Hold(). ReleaseHeld() lets those
  // waiting now go on and goes on holding the later ones.
  void Hold() {
    std::lock_guard lock(mutex_);
    bHolding_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      bHolding_ = false;
      ++nReleases_;
    }
    cvHeld_.notify_all();
  }
  void ReleaseHeld() {
    {
      std::lock_guard lock(mutex_);
      ++nReleases_;
    }
    cvHeld_.notify_all();
  }
  // Tile requests waiting now, and the most tile handlers that ever ran at
  // once: a handler ends before its reply is sent, so this never counts a
  // request its client is done with.
  int HeldNow() const {
    std::lock_guard lock(mutex_);
    return nHeld_;
  }
  int MostAtOnce() const {
    std::lock_guard lock(mutex_);
    return nMostAtOnce_;
  }

 private:
  using Key = std::tuple<int, int, int>;

  KyTestHttpReply Tile(int l, int r, int c) {
    std::pair<Fault, int> fault{Fault::None, 0};
    std::string png;
    {
      std::unique_lock lock(mutex_);
      ++counts_[{l, r, c}];
      nMostAtOnce_ = std::max(nMostAtOnce_, ++nRunning_);
      ++nHeld_;
      const int release = nReleases_;
      cvHeld_.wait(lock, [this, release] { return !bHolding_ || nReleases_ != release; });
      --nHeld_;
      if (auto it = faults_.find({l, r, c}); it != faults_.end()) fault = it->second;
      auto& cached = pngs_[{l, r, c}];
      if (cached.empty()) cached = SolidTileBytes(nTilePixels_, nTilePixels_, TileColour(l, r, c));
      png = cached;
      --nRunning_;
    }
    switch (fault.first) {
      case Fault::NotFound:
        return KyTestHttpReply::Text("<html><body><h1>404 Not Found</h1></body></html>", 404);
      case Fault::BrokenPng:
        return KyTestHttpReply::Bytes(png.substr(0, 8) + std::string(40, '\x5A'));
      case Fault::Slow: {
        KyTestHttpReply reply = KyTestHttpReply::Bytes(png);
        reply.nDelayMs = fault.second;
        return reply;
      }
      case Fault::None:
        break;
    }
    return KyTestHttpReply::Bytes(png);
  }

  std::vector<TileServerLevel> levels_;
  int nTilePixels_;
  std::string prefix_;
  mutable std::mutex mutex_;
  std::string metadata_;
  std::map<Key, std::pair<Fault, int>> faults_;
  std::map<Key, int> counts_;
  std::map<Key, std::string> pngs_;
  std::condition_variable cvHeld_;
  bool bHolding_ = false;
  int nHeld_ = 0, nRunning_ = 0, nMostAtOnce_ = 0;
  int nReleases_ = 0;  // a waiting request goes on once this changed
  KyTestHttpServer http_;  // last: stops before the state its handlers use goes
};

}  // namespace kytest
