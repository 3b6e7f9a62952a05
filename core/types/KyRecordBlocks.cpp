#include "core/types/KyRecordBlocks.h"

#include <sys/mman.h>

#include <mutex>
#include <type_traits>

namespace {

// Blocks given back, for the next set to carve from without asking the
// system (which clears every page it hands out): a layer opened again, or
// a source that refills its set, reuses them. At most this many are kept.
constexpr std::size_t kKeptBlocks = 128;  // 32 MiB

// Plain storage, trivially destructible, so that a set held by another
// static object can still give its blocks back after the kept ones were
// unmapped at exit (or when the module is unloaded).
struct KeptBlocks {
  std::mutex mutex;
  void* blocks[kKeptBlocks];
  std::size_t count;
  bool closed;  // at exit: blocks given back from then on are unmapped at once
};
static_assert(std::is_trivially_destructible_v<KeptBlocks>);
constinit KeptBlocks g_Kept{};

// Unmaps the kept blocks when the program ends or the module is unloaded:
// they are not heap memory, nothing else would give them back.
struct KeptBlocksCloser {
  ~KeptBlocksCloser() {
    std::lock_guard<std::mutex> lock(g_Kept.mutex);
    for (std::size_t i = 0; i < g_Kept.count; ++i) ::munmap(g_Kept.blocks[i], KyRecordBlocks::kBlockBytes);
    g_Kept.count = 0;
    g_Kept.closed = true;
  }
} g_KeptCloser;

// A block aligned to its size: twice its size mapped, the ends cut off.
void* MapAlignedBlock() {
  {
    std::lock_guard<std::mutex> lock(g_Kept.mutex);
    if (g_Kept.count > 0) return g_Kept.blocks[--g_Kept.count];
  }
  constexpr std::size_t size = KyRecordBlocks::kBlockBytes;
  void* raw = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t{size - 1};
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::uintptr_t tail = start + 2 * size - (aligned + size); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_POPULATE_WRITE
  // One call for the block's pages rather than a fault for each: records
  // are carved one after the other until the block is full.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void UnmapBlock(void* block) {
  {
    std::lock_guard<std::mutex> lock(g_Kept.mutex);
    if (!g_Kept.closed && g_Kept.count < kKeptBlocks) {
      g_Kept.blocks[g_Kept.count++] = block;
      return;
    }
  }
  ::munmap(block, KyRecordBlocks::kBlockBytes);
}

std::size_t AlignUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

}  // namespace

void* KyRecordBlocks::Allocate(std::size_t bytes, std::uint32_t* ref) {
  if (bytes > kMaxRecordBytes) return nullptr;
  const std::size_t need = AlignUp(bytes == 0 ? 1 : bytes);
  if (need > nLeft_) {
    if (blocks_.size() >= kMaxBlocks) return nullptr;
    void* block = MapAlignedBlock();
    if (!block) return nullptr;
    try {
      blocks_.push_back(static_cast<Head*>(block));
    } catch (...) {
      UnmapBlock(block);
      return nullptr;
    }
    blocks_.back()->context = pContext_;
    pNext_ = static_cast<unsigned char*>(block) + sizeof(Head);
    nLeft_ = kBlockBytes - sizeof(Head);
  }
  void* at = pNext_;
  pNext_ += need;
  nLeft_ -= need;
  if (ref) {
    const auto offset = static_cast<std::uint32_t>((static_cast<unsigned char*>(at) -
                                                    reinterpret_cast<unsigned char*>(blocks_.back())) / 16);
    *ref = static_cast<std::uint32_t>(blocks_.size() - 1) << kOffsetBits | offset;
  }
  return at;
}

void KyRecordBlocks::Free() {
  for (Head* block : blocks_) UnmapBlock(block);
  blocks_.clear();
  pNext_ = nullptr;
  nLeft_ = 0;
}

void KyRecordBlocks::SetContext(void* context) {
  pContext_ = context;
  for (Head* block : blocks_) block->context = context;
}
