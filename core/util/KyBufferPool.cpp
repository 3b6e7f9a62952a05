// The pool's blocks are left uninitialised: their users fill them.
#include "core/util/KyBufferPool.h"

KyBufferPool::KyBufferPool(std::size_t count, std::size_t size) : nBlockSize_(size) {
  blocks_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) blocks_.emplace_back(new unsigned char[size]);
}
