// Windows and messages: window classes, windows with a message queue owned by
// the creating thread, posting and sending, timers, capture, focus, key state,
// painting and the window's device context. Headless: a window's pixels live
// in memory (KyWindowSurface) that hosts and tests can read.
//
// Threading contract: every call here may be made from any thread unless its
// comment says "owner thread" (the thread that created the window). Window
// procedures always run on the owner thread. An HWND is an id, never a
// pointer: a stale handle is refused, never dereferenced.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/kernel/WinTypes.h"

class KyWindowSurface;

using ATOM = WORD;
using HMENU = void*;
using HBRUSH = KyGdiObject*;  // the drawing layer declares the same alias
using HCURSOR = void*;
using HICON = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_USER = 0x0400;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the wheel (WM_MOUSEWHEEL: the key flags in the low word of
// wParam, the signed turn in the high word, the pointer's screen position in lParam).
constexpr int WHEEL_DELTA = 120;

// WM_MOUSEACTIVATE results and hit-test code.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
constexpr LRESULT HTCLIENT = 1;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// Window data slots.
constexpr int GWLP_USERDATA = -21;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// System colour index usable as a class background brush (index + 1).
constexpr int COLOR_WINDOW = 5;

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // null, or (HBRUSH)(COLOR_WINDOW + 1)
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // ms of a steady clock
  POINT pt;    // pointer position, screen coordinates
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // true when the background still has to be erased
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Classes. Names compare case-insensitively; a name registered twice fails (0).
ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
// Fails while a window of the class exists.
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);

// Makes the window on the calling thread, which owns it from then on; sends
// WM_CREATE (a result of -1 destroys it and gives null) and then WM_SIZE.
// Positions of child windows (WS_CHILD) are relative to the parent's client area.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Owner thread. Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY;
// kills its timers, answers waiting senders with 0 and hands the messages
// still queued for it to its discard procedure (KySetDiscardProc).
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Geometry. The window has no frame: its client area is the whole window.
// On a display, a top-level window the user resizes gets the new size on its
// own thread, as if its thread had called SetWindowPos (WM_SIZE follows).
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);  // screen coordinates
// Owner thread. A change of size resizes the surface, sends WM_SIZE and
// invalidates the whole client area.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);

// Messages. PostMessageA returns FALSE for a window that no longer exists:
// whatever lParam points to then still belongs to the caller. A null hWnd
// posts a thread message to the calling thread.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// On the owner thread a direct call of the window procedure. From another
// thread the message is delivered on the owner thread, the next time it
// retrieves messages, and the caller waits for the result, handling messages
// sent to its own windows meanwhile. 0 for a window that does not exist or
// is destroyed before it handled the message.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// Filter: hWnd null = every window of the thread and thread messages,
// (HWND)-1 = thread messages only; min = max = 0 means every message.
// Order: sent messages (handled inside the call), posted, input, WM_QUIT,
// WM_PAINT, WM_TIMER. Returns 0 on WM_QUIT, -1 for an invalid filter window.
BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Posts WM_CHAR for a WM_KEYDOWN of a key that types a character.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure (or the TIMERPROC of a WM_TIMER) on the owner thread.
LRESULT DispatchMessageA(const MSG* lpMsg);

// Timers, callable from any thread; the WM_TIMER arrives through the owner
// thread's pump. A timer does not queue ticks: however late the pump is, one
// WM_TIMER is pending per timer, and the next is due one period after it was
// retrieved. Setting an existing id restarts it. After KillTimer returns no
// further WM_TIMER of that id is retrieved. Window timers only (hWnd != null).
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Capture and focus: one of each for the process, like the one mouse and the
// one keyboard. Set and Get answer only for windows of the calling thread.
// Mouse input goes to the capture window while one is set; key input to the
// focus window.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hWnd);  // sends WM_KILLFOCUS to the old, WM_SETFOCUS to the new window
HWND GetFocus();
// Key state of the calling thread as of the input message it retrieved last:
// high bit (negative) while down, low bit toggled by each press.
SHORT GetKeyState(int nVirtKey);

// Painting. On a display, an area the server lost (exposure) becomes part of
// the update area. The update area is one rectangle (the union of what was invalidated).
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);  // owner thread; validates
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// The window's device context: a memory DC with the window's surface (a
// 32-bit DIB, replaced on every resize) selected, so blits and drawing into
// it reach the window's pixels at any size. The same DC for every call; it
// may be used from another thread than the window's (one thread at a time).
// Null for an invalid window. Every DC handed out is released once with
// ReleaseDC (0 for a DC that is not lent); a DC kept past its window's end
// stays a valid handle that draws nothing.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// --- Our own additions (no counterpart on the original platform) ---

// The window's pixels ("the screen"), for hosts, tests and a display backend.
// Null for an invalid window. The surface outlives the window while held.
std::shared_ptr<KyWindowSurface> KyGetWindowSurface(HWND hWnd);

// Called with each message still queued for a window when the window is
// destroyed (or its thread ends), so that whatever a poster handed over in
// lParam is not lost. Runs on the destroying thread, after WM_NCDESTROY.
using KYDISCARDPROC = void (*)(HWND, UINT, WPARAM, LPARAM);
BOOL KySetDiscardProc(HWND hWnd, KYDISCARDPROC pfnDiscard);

// Input as a display delivers it: the pointer is over hWnd at client (x, y).
// message is WM_MOUSEMOVE or a button down/up message; the MK_ flags of the
// message are taken from the buttons and keys held. The message goes to the
// capture window when one is set (coordinates made relative to it); a press
// on a CS_DBLCLKS window within 500 ms and 2 pixels of the previous press of
// the same button becomes the double-click message. Returns FALSE when no
// window takes it.
BOOL KyInjectMouse(HWND hWnd, UINT message, int x, int y);
// A key press or release, sent to the focus window as WM_KEYDOWN / WM_KEYUP.
// The key state changes even when no window has the focus.
BOOL KyInjectKey(int nVirtKey, bool bDown);
// A turn of the wheel by delta (WHEEL_DELTA a notch, positive away from the
// user) with the pointer over hWnd at client (x, y): WM_MOUSEWHEEL to the
// focus window, else to hWnd. DefWindowProcA hands it to the parent.
BOOL KyInjectMouseWheel(HWND hWnd, int x, int y, int delta);

// Whether windows are shown on an X display: DISPLAY names a server with a
// 24-bit true-colour screen. Without one, windows live in memory only.
bool KyHasDisplay();
// The X window showing hWnd; 0 without a display or for an invalid window.
std::uint32_t KyGetDisplayWindowId(HWND hWnd);

// Pumps the calling thread's messages (translate and dispatch) until done()
// holds or dwTimeoutMs has passed (INFINITE: no limit). done() is checked
// before every wait and at least every few milliseconds, so it may depend on
// state changed by other threads. Returns done() at the end. A WM_QUIT ends
// the pump and is left pending for the outer loop.
bool KyPumpMessagesUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);
