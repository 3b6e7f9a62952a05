// The X display that shows the process's windows, where DISPLAY names a
// server: each window gets an X window (top-level windows on the root,
// child windows inside their parent's), every change drawn through a
// window's DC is put on the screen from the window's surface (over MIT-SHM
// where the server has it), and one thread of the display turns the
// server's events into what the window manager knows: exposure into an
// update area, the resizing of a top-level window into a resize on the
// window's own thread, pointer, wheel and key events into input, the close
// button into WM_CLOSE. Window procedures never run on that thread.
//
// Without a display (DISPLAY unset, no server, or a screen without 24-bit
// true colour) Get() gives null and the windows stay in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/window/WinUser.h"

class KyWindowSurface;
struct KyDisplayConnection;
struct KyDisplayWindow;

class KyDisplay {
 public:
  // The process's display, opened on the first call; never destroyed.
  static KyDisplay* Get();

  // A window was made (before its WM_CREATE). hParent null: top level. A
  // top-level window is shown when it has WS_VISIBLE; a child when it and
  // its parent have.
  void Attach(HWND hWnd, HWND hParent, const RECT& rcWindow, DWORD style, const char* title,
              const std::shared_ptr<KyWindowSurface>& surface);
  // The host moved or resized the window (rcWindow relative to its parent).
  void Moved(HWND hWnd, const RECT& rcWindow);
  // The window is gone: its X window too.
  void Detach(HWND hWnd);
  // The X window id of hWnd, 0 for none.
  std::uint32_t WindowId(HWND hWnd);

  // Puts rc of the window's surface on the screen (any thread).
  void Show(KyDisplayWindow& win, const RECT& rc);

 private:
  explicit KyDisplay(std::unique_ptr<KyDisplayConnection> conn);
  void Run();  // the event thread
  void HandleEvent(void* event);
  std::shared_ptr<KyDisplayWindow> FindByXid(std::uint32_t xid);
  void ApplyResize(HWND hWnd);

  std::unique_ptr<KyDisplayConnection> pConn_;
  std::mutex mutex_;  // guards the maps and each window's geometry fields
  std::unordered_map<std::uintptr_t, std::shared_ptr<KyDisplayWindow>> mapByHwnd_;
  std::unordered_map<std::uint32_t, std::shared_ptr<KyDisplayWindow>> mapByXid_;
};
