// Memory for the records of one object set, carved from large blocks: a
// layer holds one record per feature, and one allocation per record cost more
// time to open the layer and more bytes to hold it than the record itself.
//
// Every block is aligned to its own size, so a record finds the block it lies
// in from its address alone, and with it a context the set's source keeps in
// every block (a shapefile's records find their file this way, without a
// pointer of their own). The blocks hand out memory only: the object set
// runs the records' constructors and destructors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KyRecordBlocks {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
  // The most one record may take.
  static constexpr std::size_t kMaxRecordBytes = 4096;

  KyRecordBlocks() = default;
  ~KyRecordBlocks() { Free(); }
  KyRecordBlocks(const KyRecordBlocks&) = delete;
  KyRecordBlocks& operator=(const KyRecordBlocks&) = delete;

  // bytes of memory aligned to 16, in the current block or a new one; null
  // when bytes exceeds kMaxRecordBytes or memory runs out. ref, when given,
  // receives a 31-bit reference to the memory (see At).
  void* Allocate(std::size_t bytes, std::uint32_t* ref = nullptr);
  // The memory that Allocate gave ref for.
  void* At(std::uint32_t ref) const {
    return reinterpret_cast<unsigned char*>(blocks_[ref >> kOffsetBits]) + std::size_t{ref & kOffsetMask} * 16;
  }
  // Returns every block to the system; what was carved from them must have
  // been destroyed. The context stays for blocks made later.
  void Free();

  // Kept in every block, those made already and those made later.
  void SetContext(void* context);
  // The context of the blocks that carved, which must be memory from Allocate.
  static void* ContextOf(const void* carved) {
    const auto at = reinterpret_cast<std::uintptr_t>(carved) & ~std::uintptr_t{kBlockBytes - 1};
    return reinterpret_cast<const Head*>(at)->context;
  }

  // Bytes of all blocks held.
  std::size_t GetBytes() const { return blocks_.size() * kBlockBytes; }

 private:
  struct alignas(16) Head {
    void* context;
  };
  // A reference: the block's number, then the offset in 16-byte steps.
  static constexpr unsigned kOffsetBits = 14;
  static constexpr std::uint32_t kOffsetMask = (std::uint32_t{1} << kOffsetBits) - 1;
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (31 - kOffsetBits);
  static_assert(kBlockBytes / 16 == std::size_t{1} << kOffsetBits);

  std::vector<Head*> blocks_;
  unsigned char* pNext_ = nullptr;  // the unused rest of the newest block
  std::size_t nLeft_ = 0;
  void* pContext_ = nullptr;
};
