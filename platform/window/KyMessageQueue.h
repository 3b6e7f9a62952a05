// The message queue of one thread: what was posted to it, the input for its
// windows, messages other threads are waiting to have sent, its timers, its
// quit request and its view of the key state. A queue is made the first time
// its thread calls into the window layer and dies with the thread.
//
// Every field is guarded by the window manager's one mutex; cvWake_ waits on
// that mutex and is notified whenever something arrives for this thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window/WinUser.h"

class KyMessageQueue;

using KyClock = std::chrono::steady_clock;

// Key state table: bit 0x80 while down, bit 0x01 toggled by each press.
using KyKeyState = std::array<BYTE, 256>;

// A message sent from another thread, waiting to be handled by the owner.
struct KySentMessage {
  HWND hWnd;
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT nResult = 0;
  bool bDone = false;                       // set when handled or refused
  std::shared_ptr<KyMessageQueue> pSender;  // woken when bDone is set
};

// One mouse or key event, with the key state as it is after the event.
struct KyInputMessage {
  MSG msg;
  KyKeyState abKeyState;
};

struct KyTimer {
  HWND hWnd;
  UINT_PTR nId;
  std::chrono::milliseconds period;
  KyClock::time_point due;  // the tick is pending once due has passed
  TIMERPROC pfnProc;        // may be null
};

class KyMessageQueue {
 public:
  std::condition_variable cvWake_;
  std::thread::id idOwner_ = std::this_thread::get_id();
  std::deque<MSG> dqPosted_;
  std::deque<KyInputMessage> dqInput_;
  std::deque<std::shared_ptr<KySentMessage>> dqSent_;
  // What the display asks of the owner thread (a resize of one of its
  // windows), run inside the retrieving call like a sent message.
  std::deque<std::function<void()>> dqDisplay_;
  std::vector<KyTimer> vecTimers_;
  bool bQuit_ = false;  // PostQuitMessage called, WM_QUIT not yet retrieved
  int nQuitCode_ = 0;
  bool bDead_ = false;  // the thread has ended: nothing is accepted any more
  KyKeyState abKeyState_{};
};
