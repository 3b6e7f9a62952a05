/*
 * Keeps the decoded tiles of a tile server in the object set and brings that set up to date for
 * each view. Connect has to succeed first, because it fills vecLevels_ and creates the set that
 * Query works on. Query settles a level and an index range, prunes the set, then hands each
 * missing cell to TileFetchThreadProc in a FetchRequest. The threads share the set and the surface
 * under csLock_ and report their end through an event. Query waits for these events, so what a
 * request points to outlives its thread.
 */
#include "core/data/tile/KyTileMapAccess.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

#include "core/data/tile/KyTileImage.h"
#include "core/http/KyHttpClient.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyTextUtil.h"
#include "core/view/KyViewTransform.h"
#include "core/xml/KyXmlDocument.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr std::string_view kPrefix = "KyTileMap://";

// The abort flags are plain bools read atomically; the download reads its
// cancel flag as an atomic of the same layout.
static_assert(sizeof(std::atomic<bool>) == sizeof(bool) && std::atomic<bool>::is_always_lock_free);
const std::atomic<bool>* AsAtomic(const bool* flag) { return reinterpret_cast<const std::atomic<bool>*>(flag); }

bool Overlap(const KyFloatBox& a, const KyFloatBox& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// An index range bound clamped to 0..count-1 before it becomes an int.
int ClampIndex(double v, std::int32_t count) {
  if (!(v > 0)) return 0;  // NaN too
  // The comparison is made in double before the cast, since converting a double beyond the range
  // of int is undefined. With count 10, -3 gives 0, 4 gives 4 and 12 gives 9.
  if (v >= count - 1.0) return count - 1;
  return static_cast<int>(v);
}

// Rows count northward from dMinY_. The shared edge of two neighbours comes from the same
// expression, so both round to the same float and leave no gap. With a width of 256 and dMinX_
// 1000, column 2 runs from 1512 to 1768.
KyFloatBox TileBox(const KyTileLevel& level, int row, int column) {
  KyFloatBox b;
  b.xmin = static_cast<float>(column * level.dTileWidth_ + level.dMinX_);
  b.xmax = static_cast<float>((column + 1) * level.dTileWidth_ + level.dMinX_);
  b.ymin = static_cast<float>(row * level.dTileHeight_ + level.dMinY_);
  b.ymax = static_cast<float>((row + 1) * level.dTileHeight_ + level.dMinY_);
  return b;
}

// Query divides by the tile sizes and ClampIndex needs a count of at least 1, so a level that
// breaks either is refused here. The > 0 tests also turn NaN away.
bool Usable(const KyTileLevel& l) {
  auto finite = [](double v) { return std::isfinite(v); };
  return l.dTileWidth_ > 0 && l.dTileHeight_ > 0 && finite(l.dTileWidth_) && finite(l.dTileHeight_) &&
         l.dUnitsPerPixel_ > 0 && finite(l.dUnitsPerPixel_) && finite(l.dMinX_) && finite(l.dMinY_) &&
         l.nRows_ > 0 && l.nColumns_ > 0 &&
         // The far corner must stay a finite float.
         std::isfinite(static_cast<float>(l.nColumns_ * l.dTileWidth_ + l.dMinX_)) &&
         std::isfinite(static_cast<float>(l.nRows_ * l.dTileHeight_ + l.dMinY_));
}

}  // namespace

struct KyTileMapAccess::FetchRequest {
  int nRow;
  int nColumn;
  const bool* pCancel;
  const KyTileLevel* pLevel;
  KyTileMapAccess* pAccess;
  std::uint32_t nTileId;
  HANDLE hDone;  // auto-reset, set when the fetch has ended
  const KyViewTransform* pView;
};

KyTileMapAccess::KyTileMapAccess(const std::string& connection, HWND owner, KyDrawingSurface* surface,
                                 KyTileDrawFunction draw)
    : KyMapAccess(kKyAccessTiledRaster, connection, owner),
      pSurface_(surface),
      pfnDraw_(draw),
      hSemaphore_(CreateSemaphoreA(nullptr, kMaxFetchThreads, kMaxFetchThreads, nullptr)) {
  strBase_ = connection;
  const std::size_t at = strBase_.find(kPrefix);
  if (at != std::string::npos) strBase_.replace(at, kPrefix.size(), "http://");
}

KyTileMapAccess::~KyTileMapAccess() {
  if (hSemaphore_) CloseHandle(hSemaphore_);
}

std::vector<KyTileLevel> KyTileMapAccess::ParseLevels(std::string_view text) {
  std::vector<KyTileLevel> levels;
  KyXmlDocument doc;
  // A damaged document still gives the levels it holds.
  doc.SetDocumentText(text);
  if (!doc.FindElement("Levels") || !doc.IntoElement()) return levels;
  int index = 0;
  while (doc.FindElement("Level")) {
    if (!doc.IntoElement()) break;
    auto field = [&](const char* name) {
      doc.ResetChildPosition();
      const std::string value = doc.FindElement(name) ? doc.GetElementText(doc.GetChildPosition()) : std::string();
      doc.ResetChildPosition();
      return value;
    };
    KyTileLevel level;
    // Unusable levels are numbered too, so the server's numbering holds: if the second of three is
    // left out, the others keep 0 and 2 and are asked for as 1 and 3.
    level.nIndex_ = index++;
    level.dScale_ = KyParseDouble(field("Scale").c_str());
    level.dTileWidth_ = KyParseDouble(field("TileMapWidth").c_str());
    level.dTileHeight_ = KyParseDouble(field("TileMapHeight").c_str());
    level.dUnitsPerPixel_ = KyParseDouble(field("UnitsPerPixel").c_str());
    level.dMinX_ = KyParseDouble(field("MinX").c_str());
    level.dMinY_ = KyParseDouble(field("MinY").c_str());
    level.nRows_ = KyParseInt(field("Rows").c_str());
    level.nColumns_ = KyParseInt(field("Columns").c_str());
    doc.OutOfElement();
    if (Usable(level)) levels.push_back(level);
  }
  return levels;
}

bool KyTileMapAccess::Connect(const bool* cancel) {
  // A second call after a success is refused and leaves the set alone; after a failure Connect may
  // be called again, as the set is created last.
  if (pObjectSet_) return false;
  // One byte stays free for the terminator.
  std::vector<BYTE> buffer(kMetadataBufferSize);
  DWORD received = 0;
  const std::string url = strBase_ + "/metadata.xml";
  if (!DownloadUrl(url.c_str(), buffer.data(), kMetadataBufferSize - 1, &received, AsAtomic(cancel))) return false;
  vecLevels_ = ParseLevels(std::string_view(reinterpret_cast<const char*>(buffer.data()), received));
  if (vecLevels_.empty()) return false;
  const KyTileLevel& first = vecLevels_.front();
  KyFloatBox box;
  box.xmin = static_cast<float>(first.dMinX_);
  box.ymin = static_cast<float>(first.dMinY_);
  box.xmax = static_cast<float>(first.nColumns_ * first.dTileWidth_ + box.xmin);
  box.ymax = static_cast<float>(first.nRows_ * first.dTileHeight_ + box.ymin);
  pObjectSet_ = new KyObjectSet(kKyContentRaster, box);
  return true;
}

// Compares plain differences, so the levels need no sorting. For levels of 4, 2 and 1 units per
// pixel, a view at 3 is 1 away from both 4 and 2, and the earlier one, index 0, wins. The result
// indexes vecLevels_ and can differ from nIndex_.
int KyTileMapAccess::ChooseLevel(double unitsPerPixel) const {
  double best = std::numeric_limits<double>::max();
  int chosen = vecLevels_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < vecLevels_.size(); ++i) {
    const double d = std::fabs(unitsPerPixel - vecLevels_[i].dUnitsPerPixel_);
    if (d < best) {  // a later level only when strictly nearer
      best = d;
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

int KyTileMapAccess::Query(const KyFloatBox* box, const KyViewTransform* view, bool, const bool* cancel) {
  if (vecLevels_.empty() || !pObjectSet_ || !box || !view) return 0;
  const int chosen = ChooseLevel(view->ScreenToWorldX(1) - view->ScreenToWorldX(0));
  const KyTileLevel& level = vecLevels_[static_cast<std::size_t>(chosen)];
  // A view off the map leaves the held tiles as they are, neither drawn nor dropped.
  if (!Overlap(pObjectSet_->GetBox(), *box)) return static_cast<int>(pObjectSet_->GetCount());

  // Rounding outward can take in one cell too many. With tiles 256 wide from 0, a box from 300 to
  // 700 gives columns 1 to 3, though column 3 starts at 768. The overlap test below keeps it from
  // being fetched, but a held tile there stays.
  const int c0 = ClampIndex(std::floor((box->xmin - level.dMinX_) / level.dTileWidth_), level.nColumns_);
  const int c1 = ClampIndex(std::ceil((box->xmax - level.dMinX_) / level.dTileWidth_), level.nColumns_);
  const int r0 = ClampIndex(std::floor((box->ymin - level.dMinY_) / level.dTileHeight_), level.nRows_);
  const int r1 = ClampIndex(std::ceil((box->ymax - level.dMinY_) / level.dTileHeight_), level.nRows_);

  // Held tiles: those of the range drawn at once, the rest dropped.
  {
    std::lock_guard lock(csLock_);
    // Removal waits until the walk is over, so the set does not change under the iterator. An
    // abort during the walk therefore drops nothing.
    std::vector<std::uint32_t> drop;
    KyObjectSet::Iterator it;
    pObjectSet_->First(it);
    while (KyMapItem* item = pObjectSet_->Next(it)) {
      if (KyIsAborted(cancel)) return 0;
      auto* tile = static_cast<KyTileImage*>(item);
      if (tile->GetLevel() == level.nIndex_ && tile->GetRow() >= r0 && tile->GetRow() <= r1 &&
          tile->GetColumn() >= c0 && tile->GetColumn() <= c1) {
        if (pSurface_ && pfnDraw_) pfnDraw_(tile, view, pSurface_, 255);
      } else {
        drop.push_back(tile->GetId());
      }
    }
    for (std::uint32_t id : drop) pObjectSet_->Remove(id);
  }

  // Missing tiles, each on a thread of its own.
  const double count = (r1 - r0 + 1.0) * (c1 - c0 + 1.0);
  std::vector<std::unique_ptr<FetchRequest>> requests;
  // The limit is on the whole range, held tiles included: 100 by 100 cells are still fetched, 101
  // by 100 are not.
  for (int r = r0; r <= r1 && count <= kTileIdCount && !KyIsAborted(cancel); ++r)
    for (int c = c0; c <= c1; ++c) {
      if (!Overlap(*box, TileBox(level, r, c))) continue;
      if (KyIsAborted(cancel)) break;
      bool held = false;
      {
        // Threads started for earlier cells may already be adding tiles. The lock must be free
        // again before the wait for a slot: a thread may need it to finish, and slots come back
        // only from finishing threads. No level is compared, since the walk above left tiles of
        // this level only.
        std::lock_guard lock(csLock_);
        KyObjectSet::Iterator it;
        pObjectSet_->First(it);
        while (KyMapItem* item = pObjectSet_->Next(it)) {
          auto* tile = static_cast<KyTileImage*>(item);
          if (tile->GetRow() == r && tile->GetColumn() == c) {
            held = true;
            break;
          }
        }
      }
      if (held) continue;
      if (nNextTileId_ >= kTileIdCount) nNextTileId_ = 0;
      auto request = std::make_unique<FetchRequest>(
          FetchRequest{r, c, cancel, &level, this, nNextTileId_++, CreateEventA(nullptr, FALSE, FALSE, nullptr), view});
      if (!request->hDone) continue;
      WaitForSingleObject(hSemaphore_, INFINITE);
      HANDLE thread = CreateThread(nullptr, 0, &KyTileMapAccess::TileFetchThreadProc, request.get(), 0, nullptr);
      if (!thread) {
        // No thread will give the slot back or say it has ended.
        ReleaseSemaphore(hSemaphore_, 1, nullptr);
        CloseHandle(request->hDone);
        continue;
      }
      CloseHandle(thread);
      requests.push_back(std::move(request));
    }
  // Runs after an abort as well, because the threads still use the request, level, view and cancel
  // flag. An event set early stays signalled, so the order of waiting does not matter.
  for (const auto& request : requests) {
    WaitForSingleObject(request->hDone, INFINITE);
    CloseHandle(request->hDone);
  }
  std::lock_guard lock(csLock_);
  return static_cast<int>(pObjectSet_->GetCount());
}

// Every path must reach the two calls at the end; an early return would leave Query waiting for
// ever and lose a slot.
DWORD KyTileMapAccess::TileFetchThreadProc(void* parameter) {
  auto* request = static_cast<FetchRequest*>(parameter);
  KyTileMapAccess* access = request->pAccess;
  const KyTileLevel& level = *request->pLevel;
  const KyFloatBox box = TileBox(level, request->nRow, request->nColumn);
  if (!KyIsAborted(request->pCancel)) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "/%d/%d/%d.png", level.nIndex_ + 1, request->nRow, request->nColumn);
    const std::string url = access->strBase_ + suffix;
    std::vector<BYTE> buffer(kTileBufferSize);
    DWORD received = 0;
    if (DownloadUrl(url.c_str(), buffer.data(), kTileBufferSize, &received, AsAtomic(request->pCancel))) {
      auto tile = std::make_unique<KyTileImage>(request->nTileId, box, buffer.data(), received, request->nRow,
                                                request->nColumn, level.nIndex_);
      // An error page or a broken image is not kept: the next query asks again.
      if (tile->IsLoaded()) {
        std::lock_guard lock(access->csLock_);
        // Both branches below move tile away, so drawing goes through this pointer. notKept frees
        // a refused tile only after it has been drawn.
        KyTileImage* drawn = tile.get();
        std::unique_ptr<KyTileImage> notKept;
        if (access->pObjectSet_->Find(request->nTileId))
          notKept = std::move(tile);  // the id is still held by an older tile
        else
          access->pObjectSet_->Add(std::move(tile), false);
        if (access->pSurface_ && access->pfnDraw_) {
          drawn->SetDrawn(true);
          access->pfnDraw_(drawn, request->pView, access->pSurface_, 255);
        }
      }
    }
  }
  // SetEvent comes last: once the event is signalled, Query may return, which frees the request
  // and lets the access be destroyed, so neither may be touched after it.
  ReleaseSemaphore(access->hSemaphore_, 1, nullptr);
  SetEvent(request->hDone);
  return 0;
}
