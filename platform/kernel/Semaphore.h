// Counting semaphores: WaitForSingleObject takes one count (waiting while
// there is none), ReleaseSemaphore gives counts back up to the maximum.
#pragma once

#include "platform/kernel/WinTypes.h"

// 0 <= initialCount <= maximumCount, maximumCount > 0; attributes and name
// must be null. Returns null otherwise or when it cannot be made.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphoreA(attributes, initialCount, maximumCount, name);
}
// Adds releaseCount (> 0). FALSE, and the count unchanged, when that would
// pass the maximum. previousCount (may be null) receives the count before.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);
