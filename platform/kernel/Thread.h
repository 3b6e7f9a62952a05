// Threads, sleeping and the tick count. A thread made with CREATE_SUSPENDED
// does not start until ResumeThread, so its owner can make the events it
// uses first. A thread is never killed: its owner asks it to stop (a run
// flag and an event), polls GetExitCodeThread until it is no longer
// STILL_ACTIVE (or waits on its handle), then closes the handle.
#pragma once

#include "platform/kernel/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_NORMAL = 0;

// attributes must be null; stackSize is ignored. Starts the thread at once
// unless flags has CREATE_SUSPENDED. threadId (may be null) receives an id
// unique in the process. Returns null when the thread cannot be made.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId);

// Fault injection for tests: the next count calls of CreateThread fail as if
// the system had no thread to give (0 ends it). Any thread may set it.
void KyFailNextThreadCreations(int count);
// Starts a suspended thread. Returns the suspend count before the call: 1
// when it was suspended, 0 when it already ran; (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE thread);
// Priorities are not changed; TRUE for a thread handle.
BOOL SetThreadPriority(HANDLE thread, int priority);
// exitCode: STILL_ACTIVE while the thread has not ended (also before it was
// resumed), then the value its start routine returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

void Sleep(DWORD ms);
// Milliseconds of a monotonic clock; GetTickCount wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
