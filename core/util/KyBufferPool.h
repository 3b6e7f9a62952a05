// Large scratch blocks made once per control and lent, all together, to a
// remote vector query for its duration. The pool owns its blocks; one
// query uses them at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class KyBufferPool {
 public:
  // count blocks of size bytes each, in order; throws std::bad_alloc when
  // memory runs out.
  KyBufferPool(std::size_t count, std::size_t size);
  KyBufferPool(const KyBufferPool&) = delete;
  KyBufferPool& operator=(const KyBufferPool&) = delete;

  std::size_t GetBlockCount() const { return blocks_.size(); }
  // Bytes in every block.
  std::size_t GetBlockSize() const { return nBlockSize_; }
  // Block index in the order made; null past the last.
  unsigned char* GetBlock(std::size_t index) const { return index < blocks_.size() ? blocks_[index].get() : nullptr; }

 private:
  std::size_t nBlockSize_;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
};
