// The window API over KyWindowManager, plus what needs no shared state:
// key translation, default message handling and the host's pump helper.
#include "platform/window/WinUser.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gdi/KyGdiObject.h"
#include "platform/window/KyDisplay.h"
#include "platform/window/KyWindowManager.h"
#include "platform/window/KyWindowSurface.h"

namespace {

// Exposes the window API as thin calls into the single window manager, which holds the windows,
// queues, timers and input state. The code here adds default message handling, the
// key-to-character step, the paint bracket and the counting of lent DCs. Messages flow from
// GetMessageA or PeekMessageA through TranslateMessage, which may post a WM_CHAR, to
// DispatchMessageA. BeginPaint borrows a DC through GetDC and EndPaint returns it, so the two must
// be paired.
KyWindowManager& Wm() { return KyWindowManager::Instance(); }

// Window DCs handed out by GetDC and not yet released, with their counts.
std::mutex g_LentDcsLock;
// Guarded by g_LentDcsLock. An entry exists only while its count is above 0; a count is needed
// because repeated GetDC calls for one window give the same DC.
std::map<HDC, int> g_LentDcs;

// The sign bit means held. A key that is up but toggled reads as 1, so testing for nonzero would
// be wrong.
bool Down(int vk) { return GetKeyState(vk) < 0; }

// The character a key types on a US layout with the keys now held; 0 for none.
WPARAM CharOfKey(WPARAM vk) {
  const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl wins over Shift and gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3.
    if (ctrl) return vk - 'A' + 1;
    return shift ? vk : vk - 'A' + 'a';
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by digit, starting at 0: Shift+2 picks entry 2, '@'. Ctrl has no effect on digits.
    static const char kShifted[] = ")!@#$%^&*(";
    return shift ? static_cast<WPARAM>(kShifted[vk - '0']) : vk;
  }
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) { return lpWndClass ? Wm().RegisterClass(*lpWndClass) : 0; }

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) { return Wm().UnregisterClass(lpClassName); }

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return Wm().Create(dwStyle, lpClassName, x, y, nWidth, nHeight, hWndParent, hMenu, hInstance, lpParam, lpWindowName,
                     dwExStyle);
}

BOOL DestroyWindow(HWND hWnd) { return Wm().Destroy(hWnd); }
BOOL IsWindow(HWND hWnd) { return Wm().IsValid(hWnd) ? TRUE : FALSE; }
HWND GetParent(HWND hWnd) { return Wm().Parent(hWnd); }
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) { return Wm().GetLongPtr(hWnd, nIndex); }
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return Wm().SetLongPtr(hWnd, nIndex, dwNewLong);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_MOUSEWHEEL: {
      // The wheel climbs one parent at a time, as long as each window on the way passes it to this
      // default, and ends with 0 at a window without a parent.
      HWND parent = GetParent(hWnd);
      return parent ? SendMessageA(parent, Msg, wParam, lParam) : 0;
    }
    case WM_ERASEBKGND:
      return Wm().EraseBackground(hWnd) ? 1 : 0;
    case WM_PAINT: {
      // An empty paint still validates the window; otherwise its update area would stay and
      // WM_PAINT would keep coming back.
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    default:
      return 0;
  }
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) { return Wm().ClientRect(hWnd, lpRect); }
BOOL GetWindowRect(HWND hWnd, RECT* lpRect) { return Wm().WindowRect(hWnd, lpRect); }

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  // Flags of 0 apply both the position and the size. The repaint argument is ignored.
  return Wm().Move(hWnd, X, Y, nWidth, nHeight, 0);
}

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  return Wm().Move(hWnd, X, Y, cx, cy, uFlags);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return Wm().Post(hWnd, Msg, wParam, lParam); }
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return Wm().Send(hWnd, Msg, wParam, lParam); }
void PostQuitMessage(int nExitCode) { Wm().PostQuit(nExitCode); }

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  // Shares Retrieve with PeekMessageA; the last argument makes this one wait for a message, and
  // the message is always removed.
  return Wm().Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
}

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  return Wm().Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false);
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
  // Shift and Ctrl are read from the calling thread's key state, which follows the input it
  // retrieved last, so translate before retrieving the next message.
  const WPARAM ch = CharOfKey(lpMsg->wParam);
  if (!ch) return FALSE;
  // Posted rather than sent, so the character arrives in a later retrieval, after the key message
  // has been dispatched by the usual loop.
  return PostMessageA(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
}

LRESULT DispatchMessageA(const MSG* lpMsg) { return lpMsg ? Wm().Dispatch(*lpMsg) : 0; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  return Wm().SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) { return Wm().KillTimer(hWnd, uIDEvent); }

HWND SetCapture(HWND hWnd) { return Wm().SetCapture(hWnd); }
BOOL ReleaseCapture() { return Wm().ReleaseCapture(); }
HWND GetCapture() { return Wm().GetCapture(); }
HWND SetFocus(HWND hWnd) { return Wm().SetFocus(hWnd); }
HWND GetFocus() { return Wm().GetFocus(); }
SHORT GetKeyState(int nVirtKey) { return Wm().GetKeyState(nVirtKey); }

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) { return Wm().Invalidate(hWnd, lpRect, bErase); }

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  bool erase = false;
  // With nothing to update, hdc stays null from the reset above, and EndPaint then releases
  // nothing.
  if (!Wm().GetUpdate(hWnd, &lpPaint->rcPaint, &erase)) return nullptr;
  lpPaint->hdc = GetDC(hWnd);
  // fErase tells the painter the background is still to be erased.
  if (erase)
    lpPaint->fErase =
        Wm().CallWindowProc(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0) ? FALSE : TRUE;
  // Validation follows the erase message, so the update area is still set while the window
  // procedure handles WM_ERASEBKGND.
  Wm().Validate(hWnd);
  return lpPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint && lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

// Each GetDC takes a reference on the window's DC, each ReleaseDC gives one
// back; only DCs actually lent are released, so a stray or doubled
// ReleaseDC cannot free the DC under its window.
HDC GetDC(HWND hWnd) {
  // This reference keeps the surface, and with it the DC, alive until KyAddRefDc has taken its
  // own, even if the window is destroyed meanwhile.
  auto surface = Wm().Surface(hWnd);
  if (!surface) return nullptr;
  HDC dc = surface->GetDc();
  std::lock_guard<std::mutex> lock(g_LentDcsLock);
  KyAddRefDc(dc);
  ++g_LentDcs[dc];
  return dc;
}

int ReleaseDC(HWND, HDC hDC) {
  std::lock_guard<std::mutex> lock(g_LentDcsLock);
  auto it = g_LentDcs.find(hDC);
  if (it == g_LentDcs.end()) return 0;
  // After two GetDC calls the count is 2; two releases bring it to 0 and drop the entry, and a
  // third finds none and returns 0.
  if (--it->second == 0) g_LentDcs.erase(it);
  // Done under the same lock as the count, so the DC's references and the map cannot drift apart
  // between threads.
  KyReleaseDc(hDC);
  return 1;
}

std::shared_ptr<KyWindowSurface> KyGetWindowSurface(HWND hWnd) { return Wm().Surface(hWnd); }
BOOL KySetDiscardProc(HWND hWnd, KYDISCARDPROC pfnDiscard) { return Wm().SetDiscardProc(hWnd, pfnDiscard); }
BOOL KyInjectMouse(HWND hWnd, UINT message, int x, int y) { return Wm().InjectMouse(hWnd, message, x, y); }
BOOL KyInjectKey(int nVirtKey, bool bDown) { return Wm().InjectKey(nVirtKey, bDown); }
BOOL KyInjectMouseWheel(HWND hWnd, int x, int y, int delta) { return Wm().InjectWheel(hWnd, x, y, delta); }
bool KyHasDisplay() { return KyDisplay::Get() != nullptr; }

std::uint32_t KyGetDisplayWindowId(HWND hWnd) {
  KyDisplay* display = KyDisplay::Get();
  return display ? display->WindowId(hWnd) : 0;
}

bool KyPumpMessagesUntil(const std::function<bool()>& done, DWORD dwTimeoutMs) {
  // done() may watch state that other threads change without a message, so
  // the pump never sleeps longer than this between looks.
  constexpr auto kSlice = std::chrono::milliseconds(5);
  const auto start = KyClock::now();
  const auto deadline = start + std::chrono::milliseconds(dwTimeoutMs);
  // INFINITE is tested first, because the deadline computed from it is a finite time and must not
  // count.
  const auto late = [&] { return dwTimeoutMs != INFINITE && KyClock::now() >= deadline; };
  for (;;) {
    if (done()) return true;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Retrieving WM_QUIT removed it, so it is posted again with the same exit code.
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
        return done();
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (done()) return true;
      // Checked after each message, so a steady stream of them cannot hold the pump past its
      // deadline. With a timeout of 0, at most one message is dispatched.
      if (late()) return false;
    }
    // The queue is empty here, but another thread may have met the condition since the last look,
    // so done() decides the result.
    if (late()) return done();
    const auto now = KyClock::now();
    auto until = now + kSlice;
    // The last wait is cut to the deadline: with 12 ms and no messages, the waits end at about 5,
    // 10 and 12 ms.
    if (dwTimeoutMs != INFINITE) until = std::min(until, deadline);
    Wm().WaitForMessage(until);
  }
}
