// A window for the window-layer tests: it records every message its
// procedure receives (with the receiving thread) and lets a test hook in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/window/WinUser.h"

namespace kytest {

struct Received {
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id idThread;
};

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // A test that stops early must not leave a window pointing at a dead recorder.
  ~Recorder() {
    for (HWND h : vecWindows_) {
      if (GetWindowLongPtrA(h, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this)) continue;
      SetWindowLongPtrA(h, GWLP_USERDATA, 0);
      DestroyWindow(h);
    }
  }

  // Return a value to handle the message; nullopt falls back to DefWindowProcA.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> fnHook;

  void Attach(HWND h) {
    std::lock_guard<std::mutex> lock(mutex_);
    vecWindows_.push_back(h);
  }
  void Add(const Received& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    vecReceived_.push_back(r);
  }
  std::vector<Received> All() {
    std::lock_guard<std::mutex> lock(mutex_);
    return vecReceived_;
  }
  std::vector<Received> Of(UINT msg) {
    std::vector<Received> out;
    for (const Received& r : All())
      if (r.nMsg == msg) out.push_back(r);
    return out;
  }
  std::vector<UINT> Messages() {
    std::vector<UINT> out;
    for (const Received& r : All()) out.push_back(r.nMsg);
    return out;
  }
  std::size_t Count(UINT msg) { return Of(msg).size(); }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    vecReceived_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Received> vecReceived_;
  std::vector<HWND> vecWindows_;
};

inline LRESULT TestWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    if (cs->lpCreateParams) static_cast<Recorder*>(cs->lpCreateParams)->Attach(hWnd);
  }
  auto* rec = reinterpret_cast<Recorder*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!rec) return DefWindowProcA(hWnd, msg, wParam, lParam);
  rec->Add(Received{msg, wParam, lParam, std::this_thread::get_id()});
  if (rec->fnHook)
    if (auto r = rec->fnHook(hWnd, msg, wParam, lParam)) return *r;
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

inline constexpr const char* kClass = "KyTestWindow";
inline constexpr const char* kDblClass = "KyTestWindowDbl";

// Registers both test classes once per process.
inline void RegisterTestClasses() {
  static const bool once = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kClass;
    EXPECT_NE(RegisterClassA(&wc), 0);
    wc.style |= CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    EXPECT_NE(RegisterClassA(&wc), 0);
    return true;
  }();
  (void)once;
}

inline HWND MakeWindow(Recorder* rec, int w = 100, int h = 80, HWND parent = nullptr, int x = 0, int y = 0,
                       const char* cls = kClass) {
  RegisterTestClasses();
  return CreateWindowExA(0, cls, "test", parent ? WS_CHILD : 0, x, y, w, h, parent, nullptr, nullptr, rec);
}

// Pumps what is pending now (and whatever it causes) for a short while.
inline void PumpFor(DWORD ms) {
  KyPumpMessagesUntil([] { return false; }, ms);
}

// Dispatches exactly what can be retrieved now, without waiting.
inline void DrainPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Brings the process-wide input state back to rest between tests.
inline void ResetInput() {
  ReleaseCapture();
  SetFocus(nullptr);
  for (UINT up : {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP}) KyInjectMouse(nullptr, up, 0, 0);
  for (int vk : {VK_SHIFT, VK_CONTROL}) KyInjectKey(vk, false);
  DrainPending();
}

}  // namespace kytest
