// Waiting and closing, dispatched to the kernel object behind the handle.
#include "platform/kernel/Handle.h"

#include "platform/kernel/KernelObject.h"

namespace ky::kernel {

// Resolves a handle to its kernel object, then waits on it or deletes it through virtual calls;
// types that do not override Wait report failure.
DWORD KernelObject::Wait(DWORD) { return WAIT_FAILED; }

KernelObject* KernelObject::FromHandle(HANDLE h) {
  if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
  auto* object = static_cast<KernelObject*>(h);
  return object->nMagic_ == kMagic ? object : nullptr;
}

}  // namespace ky::kernel

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
  auto* object = ky::kernel::KernelObject::FromHandle(h);
  return object ? object->Wait(ms) : WAIT_FAILED;
}

BOOL CloseHandle(HANDLE h) {
  auto* object = ky::kernel::KernelObject::FromHandle(h);
  if (!object) return FALSE;
  // Runs the derived destructor, which releases descriptors or threads.
  delete object;
  return TRUE;
}
