// The control's private window messages. Worker threads post them (and code
// on the window thread sends them) to the control's window, whose procedure
// fires the matching event. The three that carry a name (a layer name or an
// extension id) have lParam a KyNameBlock, which the window procedure frees.
#pragma once

#include "platform/window/WinUser.h"

constexpr UINT WM_KY_LAYER_CONNECTION_ERROR = WM_USER + 1000;      // lParam: KyNameBlock
constexpr UINT WM_KY_LAYER_CONNECTION_COMPLETED = WM_USER + 1001;  // lParam: KyNameBlock
constexpr UINT WM_KY_MAP_DRAW_COMPLETED = WM_USER + 1002;
constexpr UINT WM_KY_EXTENSION_COMPLETED = WM_USER + 1003;  // lParam: KyNameBlock
constexpr UINT WM_KY_EDIT_SELECTION_CHANGED = WM_USER + 1004;
constexpr UINT WM_KY_EDIT_SELECTION_CHANGING = WM_USER + 1005;
constexpr UINT WM_KY_EDIT_BEFORE_DELETE_ROWS = WM_USER + 1006;
constexpr UINT WM_KY_EDIT_ADDED_ROW = WM_USER + 1007;  // lParam: the new row's FID
constexpr UINT WM_KY_EDIT_DELETED_ROWS = WM_USER + 1008;
constexpr UINT WM_KY_EDIT_MODIFIED_ROWS = WM_USER + 1009;
constexpr UINT WM_KY_BEFORE_MAP_DRAWING = WM_USER + 1011;
// Sent by a plug-in's thread: lParam is a call to run on the window thread
// (KyRunThreadBoundCall), answered before the sender goes on.
constexpr UINT WM_KY_EXTENSION_CALL = WM_USER + 1020;

// True for the messages whose lParam is a KyNameBlock (or 0).
constexpr bool KyIsNameMessage(UINT msg) {
  return msg == WM_KY_LAYER_CONNECTION_ERROR || msg == WM_KY_LAYER_CONNECTION_COMPLETED ||
         msg == WM_KY_EXTENSION_COMPLETED;
}

// Discard procedure for the control's window (KySetDiscardProc): frees the
// block of every name message still queued when the window is destroyed.
void KyDiscardControlMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
