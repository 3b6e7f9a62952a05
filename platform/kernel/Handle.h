// Handle operations shared by every kernel object: waiting and closing.
#pragma once

#include "platform/kernel/WinTypes.h"

// Waits for an event, a semaphore (taking one count) or a thread (its end).
// ms: time-out in milliseconds, INFINITE for none, 0 to test without
// blocking. WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE h, DWORD ms);

// Frees the object. A thread's handle may be closed while it runs: the
// thread goes on and its resources go when it ends. FALSE for a bad handle.
BOOL CloseHandle(HANDLE h);
