// The dispatch interface of an object that lives on a window's thread, for
// callers on other threads: every call is carried to the window's thread by
// a sent message (WM_KY_EXTENSION_CALL) and runs there, so a plug-in's run
// thread never touches the control's state while the window thread does.
// Objects the call hands back are wrapped the same way; wrapped objects
// handed in are unwrapped. The window thread runs these calls whenever it
// retrieves messages, including while it waits for an extension to stop.
//
// Once the window is gone every call fails with RPC_E_DISCONNECTED.
#pragma once

#include "platform/com/IDispatch.h"
#include "platform/window/WinUser.h"

// Runs the call behind lParam of WM_KY_EXTENSION_CALL; the window
// procedure's answer to that message.
LRESULT KyRunThreadBoundCall(LPARAM lParam);

// A new wrapper of target (one reference for the caller). holdReference:
// the wrapper keeps target alive (objects handed back by calls), or not
// (the control itself, which outlives its window). Null on failure.
IDispatch* KyCreateThreadBoundDispatch(IDispatch* target, HWND hWnd, bool holdReference);
