// The process's window system: classes, windows, the per-thread queues,
// capture, focus, the pointer and the physical key state. The API of
// WinUser.h is a thin layer over it.
//
// One mutex guards all of it. It is never held while a window procedure, a
// timer procedure or a discard procedure runs, so those may call back into
// any function here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/KyMessageQueue.h"
#include "platform/window/KyWindow.h"
#include "platform/window/WinUser.h"

class KyWindowManager {
 public:
  // The one instance; never destroyed, so threads ending during process exit
  // still find it.
  static KyWindowManager& Instance();

  // The calling thread's queue, made on first use.
  std::shared_ptr<KyMessageQueue> CurrentQueue();

  ATOM RegisterClass(const WNDCLASSA& wc);
  BOOL UnregisterClass(LPCSTR name);

  HWND Create(DWORD style, LPCSTR className, int x, int y, int width, int height, HWND parent, HMENU menu,
              HINSTANCE instance, LPVOID param, LPCSTR windowName, DWORD exStyle);
  BOOL Destroy(HWND hWnd);
  bool IsValid(HWND hWnd);
  HWND Parent(HWND hWnd);
  LONG_PTR GetLongPtr(HWND hWnd, int index);
  LONG_PTR SetLongPtr(HWND hWnd, int index, LONG_PTR value);
  BOOL SetDiscardProc(HWND hWnd, KYDISCARDPROC pfn);
  std::shared_ptr<KyWindowSurface> Surface(HWND hWnd);

  BOOL ClientRect(HWND hWnd, RECT* rc);
  BOOL WindowRect(HWND hWnd, RECT* rc);
  // Owner thread only; flags as SetWindowPos, plus kSwpFromDisplay for a
  // size the display already has (it is not told again).
  static constexpr UINT kSwpFromDisplay = 0x80000000u;
  BOOL Move(HWND hWnd, int x, int y, int width, int height, UINT flags);

  BOOL Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void PostQuit(int code);
  // bWait: GetMessage (blocks, always removes); otherwise PeekMessage with flags.
  BOOL Retrieve(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, UINT flags, bool bWait);
  // Returns when something can be retrieved or at the time given.
  void WaitForMessage(KyClock::time_point until);
  LRESULT Dispatch(const MSG& msg);
  // The window procedure of hWnd called directly, on the calling thread.
  LRESULT CallWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC pfn);
  BOOL KillTimer(HWND hWnd, UINT_PTR id);

  HWND SetCapture(HWND hWnd);
  BOOL ReleaseCapture();
  HWND GetCapture();
  HWND SetFocus(HWND hWnd);
  HWND GetFocus();
  SHORT GetKeyState(int vk);

  BOOL Invalidate(HWND hWnd, const RECT* rc, BOOL erase);
  // The update area (empty when valid) and whether it still needs erasing.
  bool GetUpdate(HWND hWnd, RECT* rc, bool* erase);
  void Validate(HWND hWnd);
  // Default WM_ERASEBKGND: fills the update area with the class background;
  // false when the class has none this layer can paint.
  bool EraseBackground(HWND hWnd);

  BOOL InjectMouse(HWND hWnd, UINT msg, int x, int y);
  BOOL InjectWheel(HWND hWnd, int x, int y, int delta);
  BOOL InjectKey(int vk, bool down);
  // The display's view of Shift (bit 0), Ctrl (bit 1) and Alt (bit 2), for
  // keys pressed while another program had the keyboard; no message.
  void SyncModifiers(unsigned bits);
  // Runs work on hWnd's owner thread, the next time it retrieves messages.
  void QueueDisplayWork(HWND hWnd, std::function<void()> work);

  // Called by a thread's queue holder when the thread ends.
  void ThreadEnded(const std::shared_ptr<KyMessageQueue>& queue);

 private:
  struct WindowClass {
    WNDCLASSA wc;
    std::string sName;
    int nWindows = 0;
  };
  // A message taken out of a queue for its discard procedure.
  struct Discarded {
    KYDISCARDPROC pfn;
    MSG msg;
  };
  // What a press remembers to tell a double click.
  struct LastClick {
    HWND hWnd = nullptr;
    UINT nDownMsg = 0;
    POINT pt{};
    KyClock::time_point when{};
  };

  KyWindowManager() = default;

  // All below: caller holds mutex_.
  KyWindow* Find(HWND hWnd);
  bool IsDescendant(HWND ancestor, HWND hWnd);
  bool Matches(HWND filter, UINT minMsg, UINT maxMsg, const MSG& msg);
  POINT ScreenOrigin(KyWindow* win);
  MSG MakeMsg(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) const;
  bool HasRetrievable(KyMessageQueue& q, KyClock::time_point now);
  std::optional<KyClock::time_point> EarliestTimer(const KyMessageQueue& q) const;
  // Takes the window out of the registry; its queued messages go to out.
  void Unregister(KyWindow* win, std::vector<Discarded>* out);
  void FailSends(KyMessageQueue& q, HWND hWnd);  // hWnd null: every send

  // Handles one message sent from another thread (mutex_ not held).
  void Deliver(const std::shared_ptr<KySentMessage>& sent);
  // WM_MOUSEACTIVATE before a press reaches a window without the focus;
  // false when the window eats the press (mutex_ not held).
  bool MouseActivate(const MSG& msg);
  // Sends on the owner thread, posts to a window of another thread, so that
  // notifications never make one thread wait for another (mutex_ not held).
  void Notify(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static void RunDiscards(const std::vector<Discarded>& list);

  std::mutex mutex_;
  std::map<std::string, WindowClass> mapClasses_;                             // by lower-case name
  std::unordered_map<std::uintptr_t, std::unique_ptr<KyWindow>> mapWindows_;  // by id
  std::uintptr_t nNextId_ = 0x10000;                                          // ids are never reused
  ATOM nNextAtom_ = 0xC000;
  HWND hCapture_ = nullptr;
  HWND hFocus_ = nullptr;
  POINT ptCursor_{};         // last pointer position, screen coordinates
  KyKeyState abPhysical_{};  // keys and buttons as the devices hold them
  LastClick lastClick_;
};
