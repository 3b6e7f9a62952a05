// The window system behind WinUser.h. Messages of a thread are retrieved in
// the platform's order: sent (handled inside the retrieving call), posted,
// input, quit, paint, timer. Paint and timer messages are never queued: they
// are made when nothing else is pending, which is what coalesces them.
#include "platform/window/KyWindowManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/window/KyDisplay.h"

namespace {

// InjectMouse compares with <=, so a second press exactly 500 ms later and 2 pixels away still
// counts as a double click.
constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr int kDoubleClickDistance = 2;  // pixels either way

// Gives the key of mapClasses_, which makes class names case-insensitive. Null becomes an empty
// key. The cast to unsigned char is needed because std::tolower is undefined for negative char
// values.
std::string Lower(LPCSTR s) {
  std::string out(s ? s : "");
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

HWND ToHandle(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }
std::uintptr_t ToId(HWND hWnd) { return reinterpret_cast<std::uintptr_t>(hWnd); }
// A filter value, not a window: Matches lets through just the messages posted with a null window.
// Retrieve must exempt it from its Find check, or it would be refused as an unknown handle.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }
bool IsButtonUp(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }

// The default branch serves the middle button, so the caller must already know that msg is a
// button press or release.
int ButtonKey(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return VK_RBUTTON;
    default:
      return VK_MBUTTON;
  }
}

// Right and bottom are exclusive. An inverted rectangle counts as empty too, which is how
// Invalidate recognises a clip without overlap.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Keeps the thread's queue alive for the thread and tells the manager when
// the thread ends, so that its windows and pending senders are released.
struct QueueHolder {
  std::shared_ptr<KyMessageQueue> pQueue;
  // Runs at thread exit, because the holder is thread_local. The queue object may live longer:
  // windows and waiting senders hold shared pointers to it.
  ~QueueHolder() {
    if (pQueue) KyWindowManager::Instance().ThreadEnded(pQueue);
  }
};

}  // namespace

KyWindowManager& KyWindowManager::Instance() {
  static KyWindowManager* instance = new KyWindowManager;
  return *instance;
}

std::shared_ptr<KyMessageQueue> KyWindowManager::CurrentQueue() {
  thread_local QueueHolder holder;
  if (!holder.pQueue) holder.pQueue = std::make_shared<KyMessageQueue>();
  return holder.pQueue;
}

// ---------------------------------------------------------------- helpers

KyWindow* KyWindowManager::Find(HWND hWnd) {
  // The pointer returned is good only while mutex_ stays held, since Unregister frees the window.
  // Code that drops the lock has to look the handle up again.
  if (!hWnd) return nullptr;
  auto it = mapWindows_.find(ToId(hWnd));
  return it == mapWindows_.end() ? nullptr : it->second.get();
}

bool KyWindowManager::IsDescendant(HWND ancestor, HWND hWnd) {
  // The walk starts at hWnd itself, so a window counts as its own descendant. A parent that no
  // longer exists ends the walk, because Find gives null.
  for (KyWindow* w = Find(hWnd); w; w = Find(w->hParent_))
    if (w->hWnd_ == ancestor) return true;
  return false;
}

bool KyWindowManager::Matches(HWND filter, UINT minMsg, UINT maxMsg, const MSG& msg) {
  // Zero for both limits means no range. Otherwise both ends are included.
  if ((minMsg || maxMsg) && (msg.message < minMsg || msg.message > maxMsg)) return false;
  if (!filter) return true;
  // The pseudo handle must be tested before the descendant check, which would treat it as an
  // ordinary window and match nothing.
  if (filter == kThreadOnly) return msg.hwnd == nullptr;
  return msg.hwnd && IsDescendant(filter, msg.hwnd);
}

// rcWindow_ is relative to the parent, so the origins are summed up the chain: a child at (10, 20)
// in a top-level window at (100, 200) starts at (110, 220) on the screen.
POINT KyWindowManager::ScreenOrigin(KyWindow* win) {
  POINT pt{0, 0};
  for (KyWindow* w = win; w; w = Find(w->hParent_)) {
    pt.x += w->rcWindow_.left;
    pt.y += w->rcWindow_.top;
  }
  return pt;
}

// The time is cut to 32 bits and wraps after about 49.7 days, so compare times by unsigned
// difference. The point is the last recorded pointer position, which is why the inject functions
// set ptCursor_ first.
MSG KyWindowManager::MakeMsg(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(KyClock::now().time_since_epoch()).count();
  return MSG{hWnd, msg, wParam, lParam, static_cast<DWORD>(ms), ptCursor_};
}

// Empty when the queue has no timers, in which case Retrieve waits without a time limit.
std::optional<KyClock::time_point> KyWindowManager::EarliestTimer(const KyMessageQueue& q) const {
  std::optional<KyClock::time_point> best;
  for (const KyTimer& t : q.vecTimers_)
    if (!best || t.due < *best) best = t.due;
  return best;
}

// Checks the same sources as Retrieve, but without a filter. The two must stay in step: a source
// missing here would let WaitForMessage sleep while a message is ready.
bool KyWindowManager::HasRetrievable(KyMessageQueue& q, KyClock::time_point now) {
  if (!q.dqSent_.empty() || !q.dqDisplay_.empty() || !q.dqPosted_.empty() || !q.dqInput_.empty() || q.bQuit_)
    return true;
  for (const KyTimer& t : q.vecTimers_)
    if (t.due <= now) return true;
  for (auto& [id, w] : mapWindows_)
    if (w->bInvalid_ && w->pQueue_.get() == &q) return true;
  return false;
}

// Answers waiting senders with 0, or their loop in Send would never end. A message already taken
// out for Deliver is not in dqSent_ and is answered there instead.
void KyWindowManager::FailSends(KyMessageQueue& q, HWND hWnd) {
  for (auto it = q.dqSent_.begin(); it != q.dqSent_.end();) {
    if (hWnd && (*it)->hWnd != hWnd) {
      ++it;
      continue;
    }
    (*it)->nResult = 0;
    (*it)->bDone = true;
    (*it)->pSender->cvWake_.notify_all();
    // The entry outlives the erase, because the sender holds its own shared pointer and still has
    // to read the result.
    it = q.dqSent_.erase(it);
  }
}

// Drops everything that refers to the window before the window itself is freed. It sends no
// messages: Destroy has sent them by now, and ThreadEnded goes without them.
void KyWindowManager::Unregister(KyWindow* win, std::vector<Discarded>* out) {
  const HWND hWnd = win->hWnd_;
  KyMessageQueue& q = *win->pQueue_;
  for (auto it = q.dqPosted_.begin(); it != q.dqPosted_.end();) {
    if (it->hwnd != hWnd) {
      ++it;
      continue;
    }
    // Collected rather than called, since a discard procedure may call back into the manager and
    // mutex_ is held here. The caller passes the list to RunDiscards after unlocking.
    if (win->pfnDiscard_) out->push_back({win->pfnDiscard_, *it});
    it = q.dqPosted_.erase(it);
  }
  std::erase_if(q.dqInput_, [&](const KyInputMessage& m) { return m.msg.hwnd == hWnd; });
  std::erase_if(q.vecTimers_, [&](const KyTimer& t) { return t.hWnd == hWnd; });
  FailSends(q, hWnd);
  if (hCapture_ == hWnd) hCapture_ = nullptr;
  if (hFocus_ == hWnd) hFocus_ = nullptr;
  if (lastClick_.hWnd == hWnd) lastClick_ = LastClick{};
  // UnregisterClass refuses a class while this count is above zero.
  auto cls = mapClasses_.find(win->sClassKey_);
  if (cls != mapClasses_.end()) --cls->second.nWindows;
  // Frees the window, so win must not be used after this line.
  mapWindows_.erase(ToId(hWnd));
}

// Call without mutex_. The handles passed on are no longer valid by then, so a procedure can
// release what the parameters carry but cannot reach the window.
void KyWindowManager::RunDiscards(const std::vector<Discarded>& list) {
  for (const Discarded& d : list) d.pfn(d.msg.hwnd, d.msg.message, d.msg.wParam, d.msg.lParam);
}

// The owner is read under the lock and compared after it. If the window goes away in between,
// CallWindowProc and Post look it up again and do nothing.
void KyWindowManager::Notify(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<KyMessageQueue> owner;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    if (!w) return;
    owner = w->pQueue_;
  }
  if (owner == CurrentQueue())
    CallWindowProc(hWnd, msg, wParam, lParam);
  else
    Post(hWnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------- classes

ATOM KyWindowManager::RegisterClass(const WNDCLASSA& wc) {
  // A class needs a non-empty name and a procedure; 0 reports failure.
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string key = Lower(wc.lpszClassName);
  // A second registration of the same name fails and leaves the first untouched, even if just the
  // letter case differs.
  if (mapClasses_.count(key)) return 0;
  WindowClass& cls = mapClasses_[key];
  // The copied structure still points at the caller's strings. The name is therefore re-aimed at
  // sName, whose address is stable because std::map does not move its elements, and the menu name
  // is cleared.
  cls.wc = wc;
  cls.sName = wc.lpszClassName;
  cls.wc.lpszClassName = cls.sName.c_str();
  cls.wc.lpszMenuName = nullptr;
  return nNextAtom_++;
}

BOOL KyWindowManager::UnregisterClass(LPCSTR name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = mapClasses_.find(Lower(name));
  // With windows still counted the class stays, so the count that Unregister lowers always has its
  // entry.
  if (it == mapClasses_.end() || it->second.nWindows > 0) return FALSE;
  mapClasses_.erase(it);
  return TRUE;
}

// ---------------------------------------------------------------- windows

HWND KyWindowManager::Create(DWORD style, LPCSTR className, int x, int y, int width, int height, HWND parent,
                             HMENU menu, HINSTANCE instance, LPVOID param, LPCSTR windowName, DWORD exStyle) {
  // Registers the window under the lock, then tells the display and runs the window procedure
  // without it. The creating thread becomes the owner, whose queue gets the window's messages.
  auto queue = CurrentQueue();
  HWND hWnd;
  std::shared_ptr<KyWindowSurface> surface;
  // Negative sizes become 0 before the rectangle, the surface and the messages use them.
  width = std::max(width, 0);
  height = std::max(height, 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto cls = mapClasses_.find(Lower(className));
    if (cls == mapClasses_.end()) return nullptr;
    if (parent && !Find(parent)) return nullptr;
    auto win = std::make_unique<KyWindow>();
    hWnd = ToHandle(nNextId_);
    // Handles run 0x10000, 0x10004, 0x10008 and so on. Since none comes back, a stale handle fails
    // in Find instead of reaching a newer window.
    nNextId_ += 4;
    win->hWnd_ = hWnd;
    win->sClassKey_ = cls->first;
    // Style, background and procedure are copied, so later calls need no class lookup.
    win->nClassStyle_ = cls->second.wc.style;
    win->hbrBackground_ = cls->second.wc.hbrBackground;
    win->pfnWndProc_ = cls->second.wc.lpfnWndProc;
    win->pQueue_ = queue;
    win->hParent_ = parent;
    win->dwStyle_ = style;
    win->rcWindow_ = RECT{x, y, x + width, y + height};
    win->pSurface_ = std::make_shared<KyWindowSurface>(width, height);
    // The whole client area starts out invalid, which brings the first WM_PAINT. A window without
    // area gets none until it is resized.
    win->bInvalid_ = !IsEmpty(RECT{0, 0, width, height});
    win->rcInvalid_ = RECT{0, 0, width, height};
    win->bErase_ = true;
    ++cls->second.nWindows;
    surface = win->pSurface_;
    mapWindows_.emplace(ToId(hWnd), std::move(win));
  }
  // Comes before WM_CREATE, so that a child created by that handler is attached after its parent.
  if (KyDisplay* display = KyDisplay::Get())
    display->Attach(hWnd, parent, RECT{x, y, x + width, y + height}, style, windowName, surface);
  // The structure lists height before width and y before x. It lives on this stack, so the handler
  // may use the pointer only during WM_CREATE.
  CREATESTRUCTA cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  // A result of -1 refuses the creation. Destroy then runs its full course, so the procedure still
  // receives WM_DESTROY and WM_NCDESTROY.
  if (CallWindowProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    Destroy(hWnd);
    return nullptr;
  }
  if (!IsValid(hWnd)) return nullptr;  // destroyed by its own WM_CREATE
  CallWindowProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  // The WM_SIZE handler may have destroyed the window as well, hence the second check.
  return IsValid(hWnd) ? hWnd : nullptr;
}

// Works in stages, because window procedures run in between without the lock: mark, notify,
// destroy the children, WM_NCDESTROY, unregister, detach, discard. Until it is unregistered the
// handle stays valid for the handlers.
BOOL KyWindowManager::Destroy(HWND hWnd) {
  auto queue = CurrentQueue();
  bool hadFocus, hadCapture;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    // A window can be destroyed only by its owner thread, as its procedure has to run there.
    if (!w || w->pQueue_ != queue) return FALSE;
    // A handler may call Destroy on the same window again. That call reports success at once, and
    // the outer one finishes the work.
    if (w->bDestroying_) return TRUE;
    w->bDestroying_ = true;
    // Cleared before the messages go out, so a handler asking for the focus or the capture no
    // longer gets this window.
    hadFocus = hFocus_ == hWnd;
    hadCapture = hCapture_ == hWnd;
    if (hadFocus) hFocus_ = nullptr;
    if (hadCapture) hCapture_ = nullptr;
  }
  if (hadFocus) CallWindowProc(hWnd, WM_KILLFOCUS, 0, 0);
  if (hadCapture) CallWindowProc(hWnd, WM_CAPTURECHANGED, 0, 0);
  // A parent hears WM_DESTROY before its children are destroyed and WM_NCDESTROY after them.
  CallWindowProc(hWnd, WM_DESTROY, 0, 0);

  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handles are gathered first, because destroying a child locks mutex_ and erases from this
    // map.
    for (auto& [id, w] : mapWindows_) {
      if (w->hParent_ != hWnd) continue;
      if (w->pQueue_ == queue)
        children.push_back(w->hWnd_);
      else
        w->hParent_ = nullptr;  // a window of another thread becomes top level
    }
  }
  // If a handler has already destroyed a child in the list, this call just returns FALSE.
  for (HWND child : children) Destroy(child);
  CallWindowProc(hWnd, WM_NCDESTROY, 0, 0);

  std::vector<Discarded> discarded;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up again, since procedures have run since the first lookup and an old pointer could
    // dangle.
    if (KyWindow* w = Find(hWnd)) Unregister(w, &discarded);
  }
  if (KyDisplay* display = KyDisplay::Get()) display->Detach(hWnd);
  // Runs last, when the window is out of the registry and Post can no longer add messages for it.
  RunDiscards(discarded);
  return TRUE;
}

// The windows of the ending thread disappear without WM_DESTROY. Other threads waiting on a send
// to it are released with the result 0.
void KyWindowManager::ThreadEnded(const std::shared_ptr<KyMessageQueue>& queue) {
  std::vector<Discarded> discarded;
  std::vector<HWND> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // From here on Post, Send, SetTimer and the inject functions turn this queue down, even if
    // they reach it through a shared pointer.
    queue->bDead_ = true;
    std::vector<KyWindow*> owned;
    // Collected first, because Unregister erases from the map and would invalidate this loop's
    // iterator.
    for (auto& [id, w] : mapWindows_)
      if (w->pQueue_ == queue) owned.push_back(w.get());
    for (KyWindow* w : owned) {
      gone.push_back(w->hWnd_);
      Unregister(w, &discarded);
    }
    FailSends(*queue, nullptr);
    queue->dqDisplay_.clear();
    // What is left was posted to the thread, not to a window, so there is no discard procedure to
    // call.
    queue->dqPosted_.clear();
    queue->dqInput_.clear();
    queue->vecTimers_.clear();
  }
  if (KyDisplay* display = KyDisplay::Get())
    for (HWND h : gone) display->Detach(h);
  RunDiscards(discarded);
}

bool KyWindowManager::IsValid(HWND hWnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Find(hWnd) != nullptr;
}

HWND KyWindowManager::Parent(HWND hWnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  // The parent is checked too: it may have vanished with its thread while the child still stores
  // its handle.
  return w && Find(w->hParent_) ? w->hParent_ : nullptr;
}

LONG_PTR KyWindowManager::GetLongPtr(HWND hWnd, int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  // GWLP_USERDATA is the one index stored; other indexes read as 0.
  return w && index == GWLP_USERDATA ? w->nUserData_ : 0;
}

LONG_PTR KyWindowManager::SetLongPtr(HWND hWnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w || index != GWLP_USERDATA) return 0;
  // Returns the old value, so a result of 0 may mean either failure or a previous value of 0.
  return std::exchange(w->nUserData_, value);
}

BOOL KyWindowManager::SetDiscardProc(HWND hWnd, KYDISCARDPROC pfn) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w) return FALSE;
  // Takes effect for messages already queued as well, since Unregister reads the procedure when
  // the window goes.
  w->pfnDiscard_ = pfn;
  return TRUE;
}

// The shared pointer lets a caller go on using the surface after the window has been destroyed.
std::shared_ptr<KyWindowSurface> KyWindowManager::Surface(HWND hWnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  return w ? w->pSurface_ : nullptr;
}

BOOL KyWindowManager::ClientRect(HWND hWnd, RECT* rc) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w || !rc) return FALSE;
  *rc = RECT{0, 0, w->Width(), w->Height()};
  return TRUE;
}

BOOL KyWindowManager::WindowRect(HWND hWnd, RECT* rc) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w || !rc) return FALSE;
  // Width and height equal those of ClientRect: a window has no frame here, and its client origin
  // is its own corner.
  const POINT o = ScreenOrigin(w);
  *rc = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

// Stores the new rectangle under the lock, then tells the display, resizes the surface and sends
// WM_SIZE without it. A move that keeps the size ends after the display call and causes no
// repaint.
BOOL KyWindowManager::Move(HWND hWnd, int x, int y, int width, int height, UINT flags) {
  auto queue = CurrentQueue();
  std::shared_ptr<KyWindowSurface> surface;
  bool resized;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    if (!w || w->pQueue_ != queue) return FALSE;
    RECT& r = w->rcWindow_;
    // The parameters are overwritten with the current values, so the code below, including the
    // display call, needs no further flag checks.
    if (flags & SWP_NOMOVE) {
      x = r.left;
      y = r.top;
    }
    if (flags & SWP_NOSIZE) {
      width = w->Width();
      height = w->Height();
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    resized = width != w->Width() || height != w->Height();
    r = RECT{x, y, x + width, y + height};
    if (resized) {
      // Set only when the size changes. The early return below keeps the null pointer of the other
      // case from being used.
      surface = w->pSurface_;
      // The whole client area becomes the update area, replacing a smaller one. A size without
      // area cancels a pending paint.
      w->bInvalid_ = !IsEmpty(RECT{0, 0, width, height});
      w->rcInvalid_ = RECT{0, 0, width, height};
      w->bErase_ = true;
      w->pQueue_->cvWake_.notify_all();
    }
  }
  // The flag stops a resize that came from the display from being reported back to it.
  if (!(flags & kSwpFromDisplay))
    if (KyDisplay* display = KyDisplay::Get()) display->Moved(hWnd, RECT{x, y, x + width, y + height});
  if (!resized) return TRUE;
  // Comes before WM_SIZE, so a handler that draws at once finds the surface in its new size.
  surface->Resize(width, height);
  CallWindowProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  return TRUE;
}

// ---------------------------------------------------------------- messages

BOOL KyWindowManager::Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the calling thread itself. The queue is fetched into a shared pointer
  // that keeps it alive while q points at it.
  std::shared_ptr<KyMessageQueue> current = hWnd ? nullptr : CurrentQueue();
  std::lock_guard<std::mutex> lock(mutex_);
  KyMessageQueue* q = current.get();
  if (hWnd) {
    KyWindow* w = Find(hWnd);
    if (!w) return FALSE;
    q = w->pQueue_.get();
  }
  // Nobody would retrieve from a dead queue, so the caller learns of the failure and still owns
  // what the parameters carry.
  if (q->bDead_) return FALSE;
  q->dqPosted_.push_back(MakeMsg(hWnd, msg, wParam, lParam));
  q->cvWake_.notify_all();
  return TRUE;
}

// The procedure is copied under the lock and called after it, which lets it call the manager
// again. A window that is gone yields 0.
LRESULT KyWindowManager::CallWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    if (!w) return 0;
    proc = w->pfnWndProc_;
  }
  return proc(hWnd, msg, wParam, lParam);
}

// On the owner's thread this is a plain call that passes ahead of queued messages. For another
// thread the message goes into its dqSent_, and the caller blocks until Deliver or FailSends marks
// it done.
LRESULT KyWindowManager::Send(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto self = CurrentQueue();
  std::unique_lock<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w) return 0;
  if (w->pQueue_ == self) {
    WNDPROC proc = w->pfnWndProc_;
    lock.unlock();
    return proc(hWnd, msg, wParam, lParam);
  }
  KyMessageQueue& target = *w->pQueue_;
  // Without this test the caller would wait for an answer that never comes.
  if (target.bDead_) return 0;
  // Shared by both threads: the target fills in the result, and self tells it whose condition
  // variable to wake.
  auto sent = std::make_shared<KySentMessage>(KySentMessage{hWnd, msg, wParam, lParam, 0, false, self});
  target.dqSent_.push_back(sent);
  target.cvWake_.notify_all();
  // While waiting, answer what others send to this thread: two threads
  // sending to each other must not deadlock.
  while (!sent->bDone) {
    if (!self->dqSent_.empty()) {
      // Taken out before unlocking, so that a nested Send or Retrieve in the procedure does not
      // deliver it twice.
      auto incoming = self->dqSent_.front();
      self->dqSent_.pop_front();
      lock.unlock();
      Deliver(incoming);
      lock.lock();
      continue;
    }
    // The same condition variable signals an answer, a new send and other queue changes, so each
    // wake-up has to test both conditions again. Posted messages and input stay queued meanwhile.
    self->cvWake_.wait(lock);
  }
  return sent->nResult;
}

void KyWindowManager::Deliver(const std::shared_ptr<KySentMessage>& sent) {
  // The sender is answered however the procedure ends.
  struct Answer {
    KyWindowManager* pManager;
    const std::shared_ptr<KySentMessage>& sent;
    LRESULT nResult = 0;
    // Locks mutex_ itself, so Deliver must be called without it. If the procedure throws, the
    // sender gets 0.
    ~Answer() {
      std::lock_guard<std::mutex> lock(pManager->mutex_);
      sent->nResult = nResult;
      sent->bDone = true;
      sent->pSender->cvWake_.notify_all();
    }
  } answer{this, sent};
  answer.nResult = CallWindowProc(sent->hWnd, sent->nMsg, sent->wParam, sent->lParam);
}

// Quitting is a flag, not a queue entry, so messages already posted still come out first. A second
// call before it is retrieved replaces the code.
void KyWindowManager::PostQuit(int code) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(mutex_);
  q->bQuit_ = true;
  q->nQuitCode_ = code;
  q->cvWake_.notify_all();
}

// Each pass looks for one message from the top. Whenever the lock was released for a callback the
// pass starts over, because the queues may have changed. A blocking call reports errors as -1, a
// peek as FALSE.
BOOL KyWindowManager::Retrieve(MSG* out, HWND filter, UINT minMsg, UINT maxMsg, UINT flags, bool bWait) {
  if (!out) return bWait ? -1 : FALSE;
  auto q = CurrentQueue();
  const bool remove = bWait || (flags & PM_REMOVE);
  std::unique_lock<std::mutex> lock(mutex_);
  if (filter && filter != kThreadOnly && !Find(filter)) return bWait ? -1 : FALSE;
  for (;;) {
    // Sends ignore the filter and are handled even by a peek that finds nothing. Otherwise a
    // thread that filters narrowly would keep its senders blocked.
    if (!q->dqSent_.empty()) {
      auto sent = q->dqSent_.front();
      q->dqSent_.pop_front();
      lock.unlock();
      Deliver(sent);
      lock.lock();
      continue;
    }
    if (!q->dqDisplay_.empty()) {
      // Moved out first, since the work runs unlocked and may itself change the deque.
      auto work = std::move(q->dqDisplay_.front());
      q->dqDisplay_.pop_front();
      lock.unlock();
      work();
      lock.lock();
      continue;
    }
    // One time for the whole pass, so the timers are judged against the same moment.
    const auto now = KyClock::now();
    std::optional<MSG> got;
    bool activate = false;
    for (auto it = q->dqPosted_.begin(); it != q->dqPosted_.end() && !got; ++it) {
      if (!Matches(filter, minMsg, maxMsg, *it)) continue;
      got = *it;
      // Erasing invalidates the iterator, so the break that follows must stay.
      if (remove) q->dqPosted_.erase(it);
      break;
    }
    for (auto it = q->dqInput_.begin(); it != q->dqInput_.end() && !got; ++it) {
      if (!Matches(filter, minMsg, maxMsg, it->msg)) continue;
      got = it->msg;
      if (remove) {
        // The thread's key state advances with the input it removes, not with the devices.
        // GetKeyState thus fits the message being handled, even if the key has been released
        // since.
        q->abKeyState_ = it->abKeyState;
        // Asked only for a removed press whose window lacks the focus. A peek that leaves the
        // press queued must not trigger WM_MOUSEACTIVATE.
        activate = IsButtonDown(it->msg.message) && hFocus_ != it->msg.hwnd;
        q->dqInput_.erase(it);
      }
      break;
    }
    // WM_QUIT obeys the message range but not the window filter, so a loop that waits on one
    // window can still end.
    if (!got && q->bQuit_ && (!(minMsg || maxMsg) || (WM_QUIT >= minMsg && WM_QUIT <= maxMsg))) {
      got = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q->nQuitCode_), 0);
      if (remove) q->bQuit_ = false;
    }
    if (!got) {
      // The map is unordered, so the order in which several invalid windows are painted is not
      // fixed.
      for (auto& [id, w] : mapWindows_) {
        if (!w->bInvalid_ || w->pQueue_ != q) continue;
        MSG paint = MakeMsg(w->hWnd_, WM_PAINT, 0, 0);
        if (!Matches(filter, minMsg, maxMsg, paint)) continue;
        got = paint;  // stays pending until the window is validated
        break;
      }
    }
    if (!got) {
      KyTimer* due = nullptr;
      for (KyTimer& t : q->vecTimers_) {
        // Picks the timer that has been due longest; on a tie the one set first in the list wins.
        if (t.due > now || (due && due->due <= t.due)) continue;
        if (!Matches(filter, minMsg, maxMsg, MakeMsg(t.hWnd, WM_TIMER, t.nId, 0))) continue;
        due = &t;
      }
      if (due) {
        got = MakeMsg(due->hWnd, WM_TIMER, due->nId, reinterpret_cast<LPARAM>(due->pfnProc));
        // The next time counts from now, not from the missed one. With a period of 100 ms, a timer
        // due at 1000 and retrieved at 1350 is next due at 1450: one message, not four.
        if (remove) due->due = now + due->period;
      }
    }
    if (got) {
      // The window procedure is asked without the lock. An eaten press is already out of the
      // queue, so the search simply goes on.
      if (activate) {
        lock.unlock();
        const bool keep = MouseActivate(*got);
        lock.lock();
        if (!keep) continue;
      }
      *out = *got;
      // FALSE is kept for WM_QUIT in the blocking form, which ends the usual loop. A peek returns
      // TRUE for it.
      return bWait && got->message == WM_QUIT ? FALSE : TRUE;
    }
    if (!bWait) return FALSE;
    if (auto next = EarliestTimer(*q))
      q->cvWake_.wait_until(lock, *next);
    else
      q->cvWake_.wait(lock);
  }
}

// Only waits: nothing is removed or delivered here, so the caller has to call Retrieve afterwards.
void KyWindowManager::WaitForMessage(KyClock::time_point until) {
  auto q = CurrentQueue();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto now = KyClock::now();
    if (now >= until || HasRetrievable(*q, now)) return;
    auto wake = until;
    // A timer due before the limit has to end the sleep, since nothing signals the condition
    // variable when it falls due.
    if (auto next = EarliestTimer(*q)) wake = std::min(wake, *next);
    q->cvWake_.wait_until(lock, wake);
  }
}

bool KyWindowManager::MouseActivate(const MSG& msg) {
  HWND top = msg.hwnd;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Climbs until a window has no living parent, so wParam carries the top-level window, or the
    // window itself if it is one.
    for (KyWindow* w = Find(msg.hwnd); w && Find(w->hParent_); w = Find(w->hParent_)) top = w->hParent_;
  }
  const LRESULT r = CallWindowProc(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                   MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(msg.message)));
  // A window destroyed meanwhile yields 0, which counts as keeping the press.
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

LRESULT KyWindowManager::Dispatch(const MSG& msg) {
  auto q = CurrentQueue();
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(msg.hwnd);
    // Messages for another thread's window, a destroyed window or no window are dropped with 0.
    if (!w || w->pQueue_ != q) return 0;
    proc = w->pfnWndProc_;
  }
  // Retrieve puts the timer's procedure into lParam. When there is one it takes the place of the
  // window procedure.
  if (msg.message == WM_TIMER && msg.lParam) {
    reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, msg.time);
    return 0;
  }
  return proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// ---------------------------------------------------------------- timers

UINT_PTR KyWindowManager::SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC pfn) {
  // An id of 0 is refused, since 0 is the failure result.
  if (id == 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w || w->pQueue_->bDead_) return 0;
  const auto period = std::chrono::milliseconds(std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF));
  KyMessageQueue& q = *w->pQueue_;
  // Window and id together name a timer. Setting the same pair again replaces it and starts the
  // period afresh.
  auto it = std::find_if(q.vecTimers_.begin(), q.vecTimers_.end(),
                         [&](const KyTimer& t) { return t.hWnd == hWnd && t.nId == id; });
  const KyTimer timer{hWnd, id, period, KyClock::now() + period, pfn};
  if (it == q.vecTimers_.end())
    q.vecTimers_.push_back(timer);
  else
    *it = timer;
  // The owner may be asleep until a later timer and has to work out its wait again.
  q.cvWake_.notify_all();
  return id;
}

BOOL KyWindowManager::KillTimer(HWND hWnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w) return FALSE;
  // No WM_TIMER needs to be withdrawn from the queues, as Retrieve makes them from this list.
  return std::erase_if(w->pQueue_->vecTimers_, [&](const KyTimer& t) { return t.hWnd == hWnd && t.nId == id; }) > 0;
}

// ---------------------------------------------------------------- capture, focus, keys

HWND KyWindowManager::SetCapture(HWND hWnd) {
  auto q = CurrentQueue();
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    if (!w || w->pQueue_ != q) return nullptr;
    // Swapped under the lock, so GetCapture already reports the new window when the old one is
    // notified.
    previous = std::exchange(hCapture_, hWnd);
  }
  // The old window may belong to another thread, hence Notify, which posts in that case instead of
  // waiting.
  if (previous && previous != hWnd) Notify(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return previous;
}

BOOL KyWindowManager::ReleaseCapture() {
  auto q = CurrentQueue();
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hCapture_);
    // Leaves a capture held by another thread alone; the call still returns TRUE.
    if (w && w->pQueue_ == q) previous = std::exchange(hCapture_, nullptr);
  }
  if (previous) CallWindowProc(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND KyWindowManager::GetCapture() {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hCapture_);
  // A capture held by another thread's window is reported as null.
  return w && w->pQueue_ == q ? hCapture_ : nullptr;
}

HWND KyWindowManager::SetFocus(HWND hWnd) {
  auto q = CurrentQueue();
  HWND previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null window is allowed and takes the focus away without giving it to another.
    if (hWnd) {
      KyWindow* w = Find(hWnd);
      if (!w || w->pQueue_ != q) return nullptr;
    }
    previous = Find(hFocus_) ? hFocus_ : nullptr;
    // Setting the focus where it already is sends no messages.
    if (previous == hWnd) return previous;
    // Stored before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus sees the
    // new state.
    hFocus_ = hWnd;
  }
  if (previous) Notify(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd) CallWindowProc(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND KyWindowManager::GetFocus() {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hFocus_);
  return w && w->pQueue_ == q ? hFocus_ : nullptr;
}

SHORT KyWindowManager::GetKeyState(int vk) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(mutex_);
  const BYTE s = q->abKeyState_[static_cast<BYTE>(vk)];
  // The high bit means down, the low bit toggled: a stored 0x81 gives 0x8001, which is negative as
  // a SHORT, and 0x01 gives 1.
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// ---------------------------------------------------------------- painting

BOOL KyWindowManager::Invalidate(HWND hWnd, const RECT* rc, BOOL erase) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w) return FALSE;
  // A given rectangle is clipped to the client area; a null one stands for all of it.
  RECT r{0, 0, w->Width(), w->Height()};
  if (rc)
    r = RECT{std::max(r.left, rc->left), std::max(r.top, rc->top), std::min(r.right, rc->right),
             std::min(r.bottom, rc->bottom)};
  // Nothing inside the window is touched, which is success. The erase request is dropped as well.
  if (IsEmpty(r)) return TRUE;
  if (w->bInvalid_) {
    // The update area is a single bounding box: (0,0,10,10) joined with (50,50,60,60) becomes
    // (0,0,60,60), including the untouched space between.
    RECT& u = w->rcInvalid_;
    u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
  } else {
    w->rcInvalid_ = r;
    w->bInvalid_ = true;
  }
  // An erase request sticks until Validate, even if later calls ask for none.
  w->bErase_ = w->bErase_ || erase;
  w->pQueue_->cvWake_.notify_all();
  return TRUE;
}

bool KyWindowManager::GetUpdate(HWND hWnd, RECT* rc, bool* erase) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w) return false;
  *rc = w->bInvalid_ ? w->rcInvalid_ : RECT{0, 0, 0, 0};
  *erase = w->bInvalid_ && w->bErase_;
  return true;
}

// Clears the whole update area at once. As long as this is not called, Retrieve keeps making
// WM_PAINT for the window.
void KyWindowManager::Validate(HWND hWnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (KyWindow* w = Find(hWnd)) {
    w->bInvalid_ = false;
    w->bErase_ = false;
  }
}

bool KyWindowManager::EraseBackground(HWND hWnd) {
  std::shared_ptr<KyWindowSurface> surface;
  RECT rc;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    KyWindow* w = Find(hWnd);
    // Only the system window colour is known here; brushes of the drawing
    // layer are not.
    if (!w || w->hbrBackground_ != reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1))) return false;
    // Held by shared pointer, so the fill can run without the lock even if the window goes away.
    surface = w->pSurface_;
    rc = w->bInvalid_ ? w->rcInvalid_ : RECT{0, 0, w->Width(), w->Height()};
  }
  surface->Fill(rc, RGB(255, 255, 255));
  return true;
}

// ---------------------------------------------------------------- input

BOOL KyWindowManager::InjectMouse(HWND hWnd, UINT msg, int x, int y) {
  // Takes x and y relative to hWnd, updates the physical state, picks the target and queues one
  // input message with a snapshot of the keys.
  const bool down = IsButtonDown(msg), up = IsButtonUp(msg);
  if (msg != WM_MOUSEMOVE && !down && !up) return FALSE;
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* over = Find(hWnd);
  POINT screen{x, y};
  if (over) {
    const POINT o = ScreenOrigin(over);
    screen = POINT{o.x + x, o.y + y};
  }
  // Done before a target is sought, so the state stays true to the device even when no window
  // takes the message.
  if (down || up) {
    BYTE& s = abPhysical_[ButtonKey(msg)];
    // The toggle bit flips on a fresh press only. From 0x00 a press gives 0x81, the release 0x01,
    // the next press 0x80 and its release 0x00.
    if (down && !(s & 0x80)) s ^= 0x01;
    s = down ? (s | 0x80) : (s & ~0x80);
  }
  // The capture window comes before the one under the pointer, whichever thread owns it.
  KyWindow* target = Find(hCapture_) ? Find(hCapture_) : over;
  if (!target || target->pQueue_->bDead_) return FALSE;
  if (target != over) {
    const POINT o = ScreenOrigin(target);
    if (over) {
      // The point may lie outside the target and turn negative: screen x 105 with the target's
      // origin at 300 gives -195.
      x = screen.x - o.x;
      y = screen.y - o.y;
    } else {  // no window under the pointer: the point is the capture window's own
      screen = POINT{o.x + x, o.y + y};
    }
  }
  // Must come before MakeMsg, which copies the position into the message.
  ptCursor_ = screen;
  UINT message = msg;
  if (down) {
    const auto now = KyClock::now();
    // The second press must hit the same window with the same button, within the time and distance
    // limits, and the class must have asked for double clicks.
    const bool dbl = (target->nClassStyle_ & CS_DBLCLKS) && lastClick_.hWnd == target->hWnd_ &&
                     lastClick_.nDownMsg == msg && now - lastClick_.when <= kDoubleClickTime &&
                     std::abs(screen.x - lastClick_.pt.x) <= kDoubleClickDistance &&
                     std::abs(screen.y - lastClick_.pt.y) <= kDoubleClickDistance;
    if (dbl) {
      // The double click message lies equally far above the press message for each of the three
      // buttons, so one offset serves them all.
      message = msg + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
      lastClick_ = LastClick{};  // a third press starts again
    } else {
      lastClick_ = LastClick{target->hWnd_, msg, screen, now};
    }
  }
  // Built after the state update, so a press includes its own button and a release does not.
  WPARAM flags = 0;
  if (abPhysical_[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (abPhysical_[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (abPhysical_[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (abPhysical_[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (abPhysical_[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  // Negative coordinates survive as 16-bit two's complement: -5 is stored as 0xFFFB, and the
  // receiver has to read it back as signed.
  const LPARAM pos = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
  // The copy of abPhysical_ becomes the thread's key state once Retrieve removes this message.
  target->pQueue_->dqInput_.push_back(KyInputMessage{MakeMsg(target->hWnd_, message, flags, pos), abPhysical_});
  target->pQueue_->cvWake_.notify_all();
  return TRUE;
}

BOOL KyWindowManager::InjectWheel(HWND hWnd, int x, int y, int delta) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* over = Find(hWnd);
  // Without a window under the pointer, x and y are taken as screen coordinates.
  POINT screen{x, y};
  if (over) {
    const POINT o = ScreenOrigin(over);
    screen = POINT{o.x + x, o.y + y};
  }
  // The wheel turns for the window with the focus, else the one under the pointer.
  KyWindow* target = Find(hFocus_) ? Find(hFocus_) : over;
  if (!target || target->pQueue_->bDead_) return FALSE;
  ptCursor_ = screen;
  WORD flags = 0;
  if (abPhysical_[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (abPhysical_[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (abPhysical_[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (abPhysical_[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (abPhysical_[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  // wParam: the key flags low, the signed turn high; lParam: the pointer on the screen.
  const WPARAM wParam = static_cast<WPARAM>(flags) | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16);
  const LPARAM pos =
      MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)), static_cast<WORD>(static_cast<SHORT>(screen.y)));
  target->pQueue_->dqInput_.push_back(KyInputMessage{MakeMsg(target->hWnd_, WM_MOUSEWHEEL, wParam, pos), abPhysical_});
  target->pQueue_->cvWake_.notify_all();
  return TRUE;
}

void KyWindowManager::SyncModifiers(unsigned bits) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The order must match the bits: a value of 5 means Shift and Alt down, Ctrl up.
  const int keys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  for (int i = 0; i < 3; ++i) {
    BYTE& s = abPhysical_[keys[i]];
    // Changes just the down bit. The toggle bit stays, as no press was seen here.
    s = (bits & (1u << i)) ? (s | 0x80) : (s & ~0x80);
  }
}

// Work for a window that is gone is dropped without notice. Retrieve runs the rest in order,
// without the lock, so it may call the manager.
void KyWindowManager::QueueDisplayWork(HWND hWnd, std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  KyWindow* w = Find(hWnd);
  if (!w || w->pQueue_->bDead_) return;
  w->pQueue_->dqDisplay_.push_back(std::move(work));
  w->pQueue_->cvWake_.notify_all();
}

BOOL KyWindowManager::InjectKey(int vk, bool down) {
  std::lock_guard<std::mutex> lock(mutex_);
  BYTE& s = abPhysical_[static_cast<BYTE>(vk)];
  // Read before the state changes: auto-repeat must not flip the toggle bit again, and lParam
  // needs the previous state.
  const bool wasDown = s & 0x80;
  if (down && !wasDown) s ^= 0x01;
  s = down ? (s | 0x80) : (s & ~0x80);
  KyWindow* target = Find(hFocus_);
  // The key state is already updated, so FALSE means only that no window had the focus to receive
  // the message.
  if (!target || target->pQueue_->bDead_) return FALSE;
  // lParam: repeat count 1; bit 30 the previous state, bit 31 set on release.
  LPARAM lParam = 1;
  if (wasDown) lParam |= 0x40000000;
  // A first press carries 1, a repeat 0x40000001 and a release 0xC0000001. Going through an
  // unsigned value keeps a 64-bit lParam free of sign extension.
  if (!down) lParam |= static_cast<LPARAM>(0x80000000u);
  target->pQueue_->dqInput_.push_back(KyInputMessage{
      MakeMsg(target->hWnd_, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), lParam), abPhysical_});
  target->pQueue_->cvWake_.notify_all();
  return TRUE;
}
