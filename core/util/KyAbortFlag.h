// The abort flag of a worker (the connection queue, the renderer): a plain
// bool whose address each request and data source receives as const bool*.
// The owner raises it from another thread while the worker reads it, so both
// sides go through these atomic accesses rather than touching it directly.
#pragma once

#include <atomic>

// True when flag points at a raised abort flag; false for null.
inline bool KyIsAborted(const bool* flag) {
  // The flag itself is never const: only the reader's view of it is.
  return flag && std::atomic_ref<bool>(const_cast<bool&>(*flag)).load(std::memory_order_acquire);
}

inline void KySetAbortFlag(bool& flag, bool value) {
  std::atomic_ref<bool>(flag).store(value, std::memory_order_release);
}
