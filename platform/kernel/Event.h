// Events: a signalled flag that threads wait for with WaitForSingleObject.
// A manual-reset event stays signalled until ResetEvent and releases every
// waiter; an auto-reset event releases one waiter and clears itself.
#pragma once

#include "platform/kernel/WinTypes.h"

// attributes and name are not supported and must be null (no named events).
// Returns null when the event cannot be made.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(attributes, manualReset, initialState, name);
}
// FALSE for a handle that is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
