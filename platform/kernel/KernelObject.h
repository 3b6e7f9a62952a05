// The object behind every kernel HANDLE (events, semaphores, threads, files,
// file mappings). Internal to the kernel layer: callers see only HANDLE.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

namespace ky::kernel {

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() { nMagic_ = 0; }

  // Waits until the object is signalled or ms milliseconds have passed
  // (INFINITE: no limit). WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for
  // objects that cannot be waited on.
  virtual DWORD Wait(DWORD ms);

  // The object behind h; null for null, INVALID_HANDLE_VALUE or a pointer
  // that does not look like one of ours (a closed handle is a caller bug; the
  // check only catches some of them).
  static KernelObject* FromHandle(HANDLE h);
  template <class T>
  static T* As(HANDLE h) {
    return dynamic_cast<T*>(FromHandle(h));
  }
  HANDLE ToHandle() { return static_cast<HANDLE>(this); }

 private:
  static constexpr std::uint32_t kMagic = 0x4B594B4Fu;
  std::uint32_t nMagic_ = kMagic;
};

}  // namespace ky::kernel
