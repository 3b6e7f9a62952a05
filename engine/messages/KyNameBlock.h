// The heap block behind lParam of a name message (KyIsNameMessage): one BSTR,
// owned by the block. Whoever ends up holding the block frees it with Free:
// the window procedure after firing the event, the poster when the post
// fails, the window's discard procedure when the window goes first.
#pragma once

#include <string>

#include "platform/com/Bstr.h"
#include "platform/window/WinUser.h"

struct KyNameBlock {
  BSTR bstrName;  // owned; never null (an empty name is an empty BSTR)

  // Posts msg to hWnd with wParam 0 and lParam a new block holding name
  // (engine text, thread ANSI code page) as a BSTR. When the BSTR or the
  // block cannot be made the message carries lParam 0. When the post fails
  // (no such window, or null) the block is freed here. Returns the post's
  // result.
  static BOOL Post(HWND hWnd, UINT msg, const std::string& name);
  // The name a message's lParam carries; null for 0. Still the block's.
  static BSTR GetName(LPARAM lParam);
  // Frees the block and its BSTR; 0 is ignored.
  static void Free(LPARAM lParam);
};
