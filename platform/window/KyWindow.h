// One window: its class data, owner queue, geometry, surface and update area.
// An HWND is the window's id, never a pointer to this record; the window
// manager looks ids up under its mutex, which guards every field here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/KyMessageQueue.h"
#include "platform/window/KyWindowSurface.h"
#include "platform/window/WinUser.h"

struct KyWindow {
  HWND hWnd_ = nullptr;
  std::string sClassKey_;  // the class name in lower case
  UINT nClassStyle_ = 0;   // CS_ flags of the class
  HBRUSH hbrBackground_ = nullptr;
  WNDPROC pfnWndProc_ = nullptr;
  std::shared_ptr<KyMessageQueue> pQueue_;  // the owner thread's queue
  HWND hParent_ = nullptr;
  DWORD dwStyle_ = 0;
  RECT rcWindow_{};  // relative to the parent's client area, or the screen
  LONG_PTR nUserData_ = 0;
  std::shared_ptr<KyWindowSurface> pSurface_;  // client-sized pixels
  KYDISCARDPROC pfnDiscard_ = nullptr;
  bool bInvalid_ = false;  // an update area is pending (WM_PAINT)
  RECT rcInvalid_{};       // the update area, client coordinates
  bool bErase_ = false;    // the update area needs WM_ERASEBKGND
  bool bDestroying_ = false;

  int Width() const { return rcWindow_.right - rcWindow_.left; }
  int Height() const { return rcWindow_.bottom - rcWindow_.top; }
};
