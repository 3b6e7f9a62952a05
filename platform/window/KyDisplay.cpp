// The X display over xcb. xcb is safe to call from any thread, so pixels are
// put on the screen by whichever thread drew them (the renderer's present,
// the window thread's rubber band), each window's puts ordered by its own
// lock; the event thread only reads events and hands them on.
#include "platform/window/KyDisplay.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gdi/KyGdiObject.h"
#include "platform/window/KyWindowManager.h"
#include "platform/window/KyWindowSurface.h"

// Mirrors windows onto an X server and feeds the server's events back to the window manager.
// Attach creates the X window and registers its record as the damage sink of the surface's DC;
// damage then reaches Show, which copies the pixels out of the surface and sends them. In the
// other direction Run reads events on its own thread and HandleEvent turns them into input,
// invalidation or queued work. The two maps share one record for each window, so Detach takes it
// out of both and then marks it dead for threads that still hold it.
struct KyDisplayConnection {
  xcb_connection_t* conn = nullptr;
  xcb_window_t root = 0;
  xcb_visualid_t visual = 0;
  std::uint8_t depth = 0;
  xcb_gcontext_t gc = 0;
  xcb_atom_t atomProtocols = 0;
  xcb_atom_t atomDeleteWindow = 0;
  xcb_atom_t atomNetWmName = 0;
  xcb_atom_t atomUtf8 = 0;
  std::atomic<bool> bShm{false};  // cleared for good when the server cannot reach our memory
  // Upper bound for one request including its header; Show cuts its unshared puts into bands by
  // it.
  std::size_t nMaxRequestBytes = 0;
  // Keyboard mapping, read and used by the event thread only.
  xcb_keycode_t nMinKeycode = 0;
  // Width of one row of keysyms: the symbols of a keycode lie next to each other, the unshifted
  // one first.
  int nKeysymsPerKeycode = 0;
  std::vector<xcb_keysym_t> keysyms;

  ~KyDisplayConnection() {
    if (conn) xcb_disconnect(conn);
  }
};

// One X window and what putting its pixels needs. The geometry fields are
// guarded by the display's mutex; the shared-memory image by push_.
struct KyDisplayWindow : KyDcDamageSink {
  KyDisplay* pDisplay = nullptr;
  HWND hWnd = nullptr;
  xcb_window_t xid = 0;
  bool bTopLevel = false;
  bool bVisible = false;  // it and its ancestors have WS_VISIBLE
  int nWidth = 0, nHeight = 0;
  bool bResizeQueued = false;  // a resize from the server waits for the window's thread
  // Weak, so the record does not keep the surface alive; Show gives up once the surface is gone.
  std::weak_ptr<KyWindowSurface> pSurface;

  std::mutex push_;
  // Guarded by push_, like the shared image: a put that waited for the lock while Detach ran sees
  // it and stops.
  bool bDead = false;  // detached: nothing more is put
  xcb_shm_seg_t seg = 0;
  // Null means that no segment is attached; seg and nShmBytes count only while this is set.
  std::uint8_t* pShm = nullptr;
  std::size_t nShmBytes = 0;

  void Damaged(const RECT& rc) override { pDisplay->Show(*this, rc); }
};

namespace {

constexpr std::uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                     XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                     XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;

// Asks for the atom's number and waits for the reply; the 0 lets the server create the atom if it
// does not exist yet. A failed request gives XCB_ATOM_NONE.
xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

// Waits until the server has handled every request sent before.
void RoundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

void LoadKeyboard(KyDisplayConnection& d) {
  const xcb_setup_t* setup = xcb_get_setup(d.conn);
  d.nMinKeycode = setup->min_keycode;
  // Both ends are included: keycodes 8 to 255 make 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
      d.conn, xcb_get_keyboard_mapping(d.conn, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  // Emptied before the reply is looked at, so after a failed request VirtualKey finds no symbols
  // and returns 0 instead of using an outdated table.
  d.keysyms.clear();
  d.nKeysymsPerKeycode = 0;
  if (!r) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  d.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
  d.nKeysymsPerKeycode = r->keysyms_per_keycode;
  std::free(r);
}

// The virtual key of a key's unshifted symbol; 0 for keys without one.
int VirtualKey(const KyDisplayConnection& d, xcb_keycode_t code) {
  if (d.nKeysymsPerKeycode <= 0 || code < d.nMinKeycode) return 0;
  // Index of the first symbol in the key's row: with a lowest keycode of 8 and 7 symbols a key,
  // keycode 38 starts at (38 - 8) * 7 = 210.
  const std::size_t i = static_cast<std::size_t>(code - d.nMinKeycode) * d.nKeysymsPerKeycode;
  if (i >= d.keysyms.size()) return 0;
  const xcb_keysym_t sym = d.keysyms[i];
  // Letters have their upper-case ASCII code as virtual key, so an unshifted 'a' becomes 'A';
  // whether shift is down travels separately in the key state.
  if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
  if ((sym >= 'A' && sym <= 'Z') || (sym >= '0' && sym <= '9')) return static_cast<int>(sym);
  switch (sym) {
    case ' ':
      return VK_SPACE;
    case 0xFF08:
      return VK_BACK;
    case 0xFF09:
      return VK_TAB;
    case 0xFF0D:
    case 0xFF8D:  // keypad enter
      return VK_RETURN;
    case 0xFF1B:
      return VK_ESCAPE;
    case 0xFFFF:
      return VK_DELETE;
    case 0xFF51:
      return VK_LEFT;
    case 0xFF52:
      return VK_UP;
    case 0xFF53:
      return VK_RIGHT;
    case 0xFF54:
      return VK_DOWN;
    // The left and right keys of each modifier are folded into one virtual key, here and in the
    // two pairs below.
    case 0xFFE1:
    case 0xFFE2:
      return VK_SHIFT;
    case 0xFFE3:
    case 0xFFE4:
      return VK_CONTROL;
    case 0xFFE9:
    case 0xFFEA:
      return VK_MENU;
    default:
      return 0;
  }
}

// The screen's root visual when it is 24-bit true colour in the layout of a
// window surface (32-bit words 0x00RRGGBB, least significant byte first).
bool HasSurfaceLayout(const xcb_setup_t* setup, const xcb_screen_t* screen) {
  // Show copies surface rows byte for byte without converting them, so a screen that differs in
  // byte order, depth, pixel size or colour masks has to be refused here.
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth != 24) return false;
  bool bpp32 = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) bpp32 = f.data->bits_per_pixel == 32;
  if (!bpp32) return false;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != screen->root_depth) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual)
        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
               v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  }
  return false;
}

// Builds the connection completely before any other thread can see it. Each early return drops d,
// whose destructor closes the connection; that is needed even for one in error, since xcb_connect
// returns an object in that case too.
std::unique_ptr<KyDisplayConnection> Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  auto d = std::make_unique<KyDisplayConnection>();
  int screenNumber = 0;
  d->conn = xcb_connect(name, &screenNumber);
  if (!d->conn || xcb_connection_has_error(d->conn)) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(d->conn);
  auto it = xcb_setup_roots_iterator(setup);
  // The display name may select a screen other than the first, as ":0.1" does; the iterator is
  // stepped to it, and rem reaches 0 if there is no such screen.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem || !HasSurfaceLayout(setup, it.data)) return nullptr;
  d->root = it.data->root;
  d->visual = it.data->root_visual;
  d->depth = it.data->root_depth;
  d->gc = xcb_generate_id(d->conn);
  const std::uint32_t noExposures = 0;
  // With graphics exposures off, the server sends no GraphicsExpose or NoExpose events for
  // requests that use this context.
  xcb_create_gc(d->conn, d->gc, d->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  d->atomProtocols = Intern(d->conn, "WM_PROTOCOLS");
  d->atomDeleteWindow = Intern(d->conn, "WM_DELETE_WINDOW");
  d->atomNetWmName = Intern(d->conn, "_NET_WM_NAME");
  d->atomUtf8 = Intern(d->conn, "UTF8_STRING");
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(d->conn, &xcb_shm_id);
  // Presence of the extension is only the first condition: a server on another machine may offer
  // it and still fail to attach our segment, which EnsureShm finds out.
  d->bShm = shm && shm->present;
  // The server states the limit in units of four bytes.
  d->nMaxRequestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(d->conn)) * 4;
  LoadKeyboard(*d);
  if (xcb_connection_has_error(d->conn)) return nullptr;
  return d;
}

// Makes the window's shared image hold bytes; false when the server cannot
// attach our memory (then shared memory is off for the connection).
bool EnsureShm(KyDisplayConnection& d, KyDisplayWindow& w, std::size_t bytes) {
  // Call it with the window's push_ held. A segment is reused while it is large enough, so
  // shrinking a window keeps the larger one and only growth makes a new one.
  if (w.pShm && w.nShmBytes >= bytes) return true;
  if (w.pShm) {
    xcb_shm_detach(d.conn, w.seg);
    shmdt(w.pShm);
    w.pShm = nullptr;
    w.nShmBytes = 0;
  }
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  // Failing to get a segment affects this put only: bShm stays set and the next Show tries again,
  // unlike a refused attach below.
  if (id < 0) return false;
  void* p = shmat(id, nullptr, 0);
  if (p == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(d.conn);
  // The checked form waits for the server's answer. This must come before the removal mark,
  // because the server has to attach by id while the segment still exists.
  xcb_generic_error_t* err = xcb_request_check(d.conn, xcb_shm_attach_checked(d.conn, seg, id, 0));
  // Marked for removal at once: the segment goes when both sides detach,
  // however the process ends.
  shmctl(id, IPC_RMID, nullptr);
  if (err) {
    std::free(err);
    shmdt(p);
    d.bShm = false;
    return false;
  }
  w.seg = seg;
  w.pShm = static_cast<std::uint8_t*>(p);
  w.nShmBytes = bytes;
  return true;
}

void FreeShm(KyDisplayConnection& d, KyDisplayWindow& w) {
  if (!w.pShm) return;
  xcb_shm_detach(d.conn, w.seg);
  shmdt(w.pShm);
  w.pShm = nullptr;
  w.nShmBytes = 0;
}

// Packs the X state into bits 1 for shift, 2 for control and 4 for Mod1, the form SyncModifiers is
// given. X has control at 4, so shift with control arrives as 5 and leaves as 3.
WPARAM ModifierState(std::uint16_t state) {
  return ((state & XCB_MOD_MASK_SHIFT) ? 1u : 0u) | ((state & XCB_MOD_MASK_CONTROL) ? 2u : 0u) |
         ((state & XCB_MOD_MASK_1) ? 4u : 0u);
}

}  // namespace

KyDisplay* KyDisplay::Get() {
  // The static's initialiser runs once even if several threads call together, and a failure is
  // kept as well: after a null result no later call tries again. The object is never deleted, so
  // the detached thread's pointer to it stays valid.
  static KyDisplay* display = []() -> KyDisplay* {
    auto conn = Open();
    if (!conn) return nullptr;
    auto* d = new KyDisplay(std::move(conn));
    std::thread([d] { d->Run(); }).detach();
    return d;
  }();
  return display;
}

KyDisplay::KyDisplay(std::unique_ptr<KyDisplayConnection> conn) : pConn_(std::move(conn)) {}

void KyDisplay::Attach(HWND hWnd, HWND hParent, const RECT& rcWindow, DWORD style, const char* title,
                       const std::shared_ptr<KyWindowSurface>& surface) {
  KyDisplayConnection& d = *pConn_;
  auto win = std::make_shared<KyDisplayWindow>();
  win->pDisplay = this;
  win->hWnd = hWnd;
  win->nWidth = rcWindow.right - rcWindow.left;
  win->nHeight = rcWindow.bottom - rcWindow.top;
  win->pSurface = surface;
  xcb_window_t parentXid = d.root;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto parent = hParent ? mapByHwnd_.find(reinterpret_cast<std::uintptr_t>(hParent)) : mapByHwnd_.end();
    // A parent that is null or has no record here makes the window top level, placed on the root.
    win->bTopLevel = parent == mapByHwnd_.end();
    if (!win->bTopLevel) parentXid = parent->second->xid;
    win->bVisible = (style & WS_VISIBLE) && (win->bTopLevel || parent->second->bVisible);
    // Ids are chosen on the client's side, so the record can be in both maps before the creation
    // request goes out, and no event for the window can arrive without finding it.
    win->xid = xcb_generate_id(d.conn);
    mapByHwnd_[reinterpret_cast<std::uintptr_t>(hWnd)] = win;
    mapByXid_[win->xid] = win;
  }
  // No background: the surface paints every pixel, and a resize keeps the
  // old ones in place until it has.
  std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK;
  // xcb reads the values in ascending order of their mask bits, so this order has to follow the
  // protocol's and not that of the mask expression. Only top-level windows ask for structure
  // events, because only their resizing by the server is acted on.
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST,
                                  kEventMask | (win->bTopLevel ? std::uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY} : 0u)};
  // X refuses a window of zero width or height, so an empty one is created with 1; the record
  // keeps the real size.
  xcb_create_window(d.conn, d.depth, win->xid, parentXid, static_cast<std::int16_t>(rcWindow.left),
                    static_cast<std::int16_t>(rcWindow.top), static_cast<std::uint16_t>(std::max(win->nWidth, 1)),
                    static_cast<std::uint16_t>(std::max(win->nHeight, 1)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d.visual,
                    mask, values);
  if (win->bTopLevel) {
    // Announcing WM_DELETE_WINDOW makes the close button arrive as a client message, which
    // HandleEvent turns into WM_CLOSE; without it a window manager may simply cut the connection.
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, win->xid, d.atomProtocols, XCB_ATOM_ATOM, 32, 1,
                        &d.atomDeleteWindow);
    const std::string name = title ? title : "";
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, win->xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, win->xid, d.atomNetWmName, d.atomUtf8, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
  }
  // A child is mapped even under a hidden parent: X shows it only when all its ancestors are
  // mapped.
  if (style & WS_VISIBLE) xcb_map_window(d.conn, win->xid);
  xcb_flush(d.conn);
  // Connected last: drawing from now on leads to Show, whose puts must reach the server after the
  // creation request.
  KySetDcDamageSink(surface->GetDc(), win);
}

void KyDisplay::Moved(HWND hWnd, const RECT& rcWindow) {
  KyDisplayConnection& d = *pConn_;
  xcb_window_t xid;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = mapByHwnd_.find(reinterpret_cast<std::uintptr_t>(hWnd));
    if (it == mapByHwnd_.end()) return;
    KyDisplayWindow& w = *it->second;
    // The new size is recorded before the request is sent, so the ConfigureNotify that answers it
    // matches the record and is not taken for a resize by the user.
    w.nWidth = rcWindow.right - rcWindow.left;
    w.nHeight = rcWindow.bottom - rcWindow.top;
    xid = w.xid;
  }
  // Negative positions survive the cast, since the server takes the low 16 bits as signed: -5 goes
  // out as 0xFFFFFFFB and is read as -5.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(rcWindow.left), static_cast<std::uint32_t>(rcWindow.top),
                                  static_cast<std::uint32_t>(std::max<LONG>(rcWindow.right - rcWindow.left, 1)),
                                  static_cast<std::uint32_t>(std::max<LONG>(rcWindow.bottom - rcWindow.top, 1))};
  xcb_configure_window(d.conn, xid,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(d.conn);
}

void KyDisplay::Detach(HWND hWnd) {
  KyDisplayConnection& d = *pConn_;
  std::shared_ptr<KyDisplayWindow> win;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = mapByHwnd_.find(reinterpret_cast<std::uintptr_t>(hWnd));
    if (it == mapByHwnd_.end()) return;
    // This reference keeps the record alive after both maps have dropped it, while its lock is
    // still needed below.
    win = it->second;
    mapByHwnd_.erase(it);
    mapByXid_.erase(win->xid);
  }
  // Waits for a put in progress, so the shared image is not unmapped under a copy. mutex_ is
  // already released: the two locks are never held together here or in Show.
  std::lock_guard<std::mutex> push(win->push_);
  win->bDead = true;
  FreeShm(d, *win);
  xcb_destroy_window(d.conn, win->xid);
  xcb_flush(d.conn);
}

std::uint32_t KyDisplay::WindowId(HWND hWnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = mapByHwnd_.find(reinterpret_cast<std::uintptr_t>(hWnd));
  return it == mapByHwnd_.end() ? 0 : it->second->xid;
}

// Copies the area under the surface's lock and sends it after releasing that lock, so drawing is
// not held up by the transfer; push_ is held throughout, which keeps the puts of one window in
// order and its shared image unchanged. The locks nest as push_, then surface, and a caller should
// hold neither this window's push_ nor mutex_.
void KyDisplay::Show(KyDisplayWindow& win, const RECT& rc) {
  KyDisplayConnection& d = *pConn_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!win.bVisible) return;  // nothing of it is on the screen
  }
  std::lock_guard<std::mutex> push(win.push_);
  if (win.bDead) return;
  auto surface = win.pSurface.lock();
  if (!surface) return;
  std::vector<std::uint8_t> rows;  // the area's rows when no shared memory
  int width, height, x0, y0, x1, y1;
  bool shm = d.bShm;
  {
    std::lock_guard<KyWindowSurface> lock(*surface);
    width = surface->Width();
    height = surface->Height();
    // The area may lie partly or wholly outside, for instance when the surface shrank after the
    // damage was reported: with a width of 100, left 80 and right 130 become 80 to 100.
    x0 = std::clamp<LONG>(rc.left, 0, width);
    x1 = std::clamp<LONG>(rc.right, 0, width);
    y0 = std::clamp<LONG>(rc.top, 0, height);
    y1 = std::clamp<LONG>(rc.bottom, 0, height);
    if (x0 >= x1 || y0 >= y1 || !surface->Bits()) return;
    const std::size_t stride = static_cast<std::size_t>(surface->Stride());
    const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    // Sized for the whole surface although only the area is copied, so offsets are the same in
    // both. A false result falls through to the copy into rows.
    shm = shm && EnsureShm(d, win, stride * height);
    if (shm) {
      // The shared image has the surface's layout: the area lands in place.
      for (int y = y0; y < y1; ++y)
        std::memcpy(win.pShm + y * stride + x0 * 4, surface->Bits() + y * stride + x0 * 4, rowBytes);
    } else {
      // Holds the area alone, tightly packed, so its row 0 is row y0 of the surface.
      rows.resize(rowBytes * (y1 - y0));
      for (int y = y0; y < y1; ++y)
        std::memcpy(rows.data() + (y - y0) * rowBytes, surface->Bits() + y * stride + x0 * 4, rowBytes);
    }
  }
  if (shm) {
    // The server works out the row length from the full width given here, four bytes a pixel, so
    // the surface's stride has to equal that for the rows to line up.
    xcb_shm_put_image(d.conn, win.xid, d.gc, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                      static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(y0),
                      static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0),
                      static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), d.depth, XCB_IMAGE_FORMAT_Z_PIXMAP,
                      0, win.seg, 0);
    // The server has read the image before it may change again.
    RoundTrip(d.conn);
    return;
  }
  // Bands of rows that fit one request each.
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  // 64 bytes are held back for the request's header. With a limit of 262140 bytes and rows of
  // 4000, (262140 - 64) / 4000 gives bands of 65 rows; the minimum of 1 keeps the loop below
  // moving.
  const int band = static_cast<int>(std::max<std::size_t>((d.nMaxRequestBytes - 64) / rowBytes, 1));
  for (int y = y0; y < y1; y += band) {
    const int n = std::min(band, y1 - y);
    xcb_put_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, win.xid, d.gc, static_cast<std::uint16_t>(x1 - x0),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y), 0,
                  d.depth, static_cast<std::uint32_t>(rowBytes * n), rows.data() + (y - y0) * rowBytes);
  }
  xcb_flush(d.conn);
}

// Returns a shared reference, so the event thread can go on using the record after mutex_ is
// released, even if the window is detached meanwhile.
std::shared_ptr<KyDisplayWindow> KyDisplay::FindByXid(std::uint32_t xid) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = mapByXid_.find(xid);
  return it == mapByXid_.end() ? nullptr : it->second;
}

void KyDisplay::ApplyResize(HWND hWnd) {
  int width, height;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = mapByHwnd_.find(reinterpret_cast<std::uintptr_t>(hWnd));
    if (it == mapByHwnd_.end()) return;
    // Cleared under the same lock that reads the size: a resize arriving later queues new work,
    // and one that arrived earlier is already in nWidth and nHeight.
    it->second->bResizeQueued = false;
    width = it->second->nWidth;
    height = it->second->nHeight;
  }
  // Called with mutex_ released, because the mutex is not recursive and Moved locks it. The
  // position arguments are ignored through SWP_NOMOVE.
  KyWindowManager::Instance().Move(hWnd, 0, 0, width, height,
                                   SWP_NOMOVE | SWP_NOZORDER | KyWindowManager::kSwpFromDisplay);
}

void KyDisplay::Run() {
  xcb_connection_t* c = pConn_->conn;
  xcb_generic_event_t* pending = nullptr;
  for (;;) {
    xcb_generic_event_t* ev = pending ? pending : xcb_wait_for_event(c);
    pending = nullptr;
    if (!ev) break;  // the connection is gone: the windows stay as they are
    // Of a run of pointer moves over one window only the last counts.
    if ((ev->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
      // Looks only at events already read from the connection, so merging moves never waits for
      // more.
      while (xcb_generic_event_t* next = xcb_poll_for_queued_event(c)) {
        if ((next->response_type & 0x7F) == XCB_MOTION_NOTIFY &&
            reinterpret_cast<xcb_motion_notify_event_t*>(next)->event ==
                reinterpret_cast<xcb_motion_notify_event_t*>(ev)->event) {
          std::free(ev);
          ev = next;
          continue;
        }
        // The first event that does not fit the run has already left xcb's queue, so it is kept
        // for the next turn; this preserves the order, such as a move before its button press.
        pending = next;
        break;
      }
    }
    HandleEvent(ev);
    std::free(ev);
  }
}

void KyDisplay::HandleEvent(void* event) {
  KyWindowManager& wm = KyWindowManager::Instance();
  auto* ev = static_cast<xcb_generic_event_t*>(event);
  // The top bit only marks events sent by another client, so it is masked off before the type is
  // compared.
  switch (ev->response_type & 0x7F) {
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      auto win = FindByXid(e->window);
      if (!win) return;
      const RECT rc{e->x, e->y, e->x + e->width, e->y + e->height};
      // Putting the stored pixels back at once fills the gap even while the window's own thread is
      // busy; the invalidation then asks that thread for a proper repaint.
      Show(*win, rc);  // the surface holds the window's pixels
      wm.Invalidate(win->hWnd, &rc, TRUE);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      if (e->window != e->event) return;
      HWND hWnd;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = mapByXid_.find(e->window);
        if (it == mapByXid_.end() || !it->second->bTopLevel) return;
        KyDisplayWindow& w = *it->second;
        // Filters out notices that bring no new size, such as pure moves and the echo of our own
        // Moved.
        if (w.nWidth == e->width && w.nHeight == e->height) return;
        w.nWidth = e->width;
        w.nHeight = e->height;
        // One resize waits at a time; it takes the latest size when it runs.
        if (std::exchange(w.bResizeQueued, true)) return;
        hWnd = w.hWnd;
      }
      wm.QueueDisplayWork(hWnd, [this, hWnd] { ApplyResize(hWnd); });
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(ev);
      auto win = FindByXid(e->event);
      if (!win) return;
      const bool down = (ev->response_type & 0x7F) == XCB_BUTTON_PRESS;
      wm.SyncModifiers(ModifierState(e->state));
      if (e->detail == 4 || e->detail == 5) {
        // X reports each wheel notch as a press and release of button 4 or 5, so only the press
        // counts; otherwise a notch would scroll twice.
        if (down) wm.InjectWheel(win->hWnd, e->event_x, e->event_y, e->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
        return;
      }
      UINT msg;
      switch (e->detail) {
        case 1:
          msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          break;
        case 2:
          msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          break;
        case 3:
          msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          break;
        default:
          return;
      }
      wm.InjectMouse(win->hWnd, msg, e->event_x, e->event_y);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      auto win = FindByXid(e->event);
      if (!win) return;
      wm.SyncModifiers(ModifierState(e->state));
      wm.InjectMouse(win->hWnd, WM_MOUSEMOVE, e->event_x, e->event_y);
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* e = reinterpret_cast<xcb_key_press_event_t*>(ev);
      const int vk = VirtualKey(*pConn_, e->detail);
      if (!vk) return;
      // The state in an X key event is the one from before the event. For a modifier key itself it
      // would contradict the press or release being reported, so only other keys synchronise from
      // it.
      if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) wm.SyncModifiers(ModifierState(e->state));
      wm.InjectKey(vk, (ev->response_type & 0x7F) == XCB_KEY_PRESS);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (e->type != pConn_->atomProtocols || e->format != 32 || e->data.data32[0] != pConn_->atomDeleteWindow) return;
      // Posted rather than called, so the window procedure handles it on the window's own thread;
      // a window detached in the meantime is skipped.
      if (auto win = FindByXid(e->window)) wm.Post(win->hWnd, WM_CLOSE, 0, 0);
      return;
    }
    case XCB_MAPPING_NOTIFY:
      // Reloading without a lock works because VirtualKey also runs on this thread only, and the
      // first load was finished before the thread started.
      if (reinterpret_cast<xcb_mapping_notify_event_t*>(ev)->request == XCB_MAPPING_KEYBOARD) LoadKeyboard(*pConn_);
      return;
    default:
      return;  // errors of requests for windows already gone, and the rest
  }
}
