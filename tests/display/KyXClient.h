// The tests' own connection to the X server: what the screen shows
// (GetImage), the geometry the server has, and input as a person gives it
// (XTest), plus what a window manager does (resizing, the close button).
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kytest {

class KyXClient {
 public:
  KyXClient() = default;
  ~KyXClient() {
    if (conn_) xcb_disconnect(conn_);
  }
  // Connects to the server named (null: the one DISPLAY names); false when it cannot.
  bool Connect(const char* display = nullptr) {
    conn_ = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(conn_)) return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    return true;
  }
  KyXClient(const KyXClient&) = delete;
  KyXClient& operator=(const KyXClient&) = delete;

  bool Ok() const { return root_ != 0; }
  xcb_connection_t* Conn() const { return conn_; }

  bool Viewable(xcb_window_t w) const {
    auto* r = xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
    const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
  }
  bool Exists(xcb_window_t w) const {
    auto* r = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
    std::free(r);
    return r != nullptr;
  }
  // Position in the parent and size; false for no such window.
  bool Geometry(xcb_window_t w, int* x, int* y, int* width, int* height) const {
    auto* r = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
    if (!r) return false;
    *x = r->x;
    *y = r->y;
    *width = r->width;
    *height = r->height;
    std::free(r);
    return true;
  }
  // Where (x, y) of the window lies on the screen.
  void ToRoot(xcb_window_t w, int x, int y, int* rootX, int* rootY) const {
    auto* r = xcb_translate_coordinates_reply(
        conn_, xcb_translate_coordinates(conn_, w, root_, static_cast<int16_t>(x), static_cast<int16_t>(y)), nullptr);
    *rootX = r ? r->dst_x : 0;
    *rootY = r ? r->dst_y : 0;
    std::free(r);
  }
  // What the screen shows of the window: 0x00RRGGBB words, top row first.
  std::vector<std::uint32_t> Image(xcb_window_t w, int x, int y, int width, int height) const {
    std::vector<std::uint32_t> out;
    auto* r = xcb_get_image_reply(
        conn_,
        xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (!r) return out;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (static_cast<std::size_t>(xcb_get_image_data_length(r)) >= n * 4) {
      out.resize(n);
      std::memcpy(out.data(), xcb_get_image_data(r), n * 4);
      for (std::uint32_t& p : out) p &= 0xFFFFFF;
    }
    std::free(r);
    return out;
  }

  void MovePointer(int rootX, int rootY) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(rootX),
                        static_cast<int16_t>(rootY), 0);
    Sync();
  }
  // Button 1 left, 2 middle, 3 right, 4 and 5 the wheel.
  void Button(int button, bool down) {
    xcb_test_fake_input(conn_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<uint8_t>(button),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
  }
  void Key(xcb_keysym_t sym, bool down) {
    xcb_test_fake_input(conn_, static_cast<uint8_t>(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE), Keycode(sym),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
  }
  // What a window manager does when the user drags the window's border.
  void Resize(xcb_window_t w, int width, int height) {
    const std::uint32_t v[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(conn_, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, v);
    Sync();
  }
  // ... and when the user clicks its close button.
  void Close(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom("WM_PROTOCOLS");
    e.data.data32[0] = Atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    Sync();
  }
  // The top-level window titled name, 0 for none.
  xcb_window_t FindTopLevel(const char* name) const {
    xcb_window_t found = 0;
    auto* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      auto* p = xcb_get_property_reply(
          conn_, xcb_get_property(conn_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
      if (p && std::string(static_cast<const char*>(xcb_get_property_value(p)),
                           static_cast<std::size_t>(xcb_get_property_value_length(p))) == name)
        found = children[i];
      std::free(p);
    }
    std::free(tree);
    return found;
  }
  void Sync() const { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

 private:
  xcb_atom_t Atom(const char* name) const {
    auto* r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  }
  xcb_keycode_t Keycode(xcb_keysym_t sym) const {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* r = xcb_get_keyboard_mapping_reply(
        conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    xcb_keycode_t code = 0;
    if (r) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
      for (int i = 0; i < count * r->keysyms_per_keycode && !code; ++i)
        if (syms[i] == sym) code = static_cast<xcb_keycode_t>(setup->min_keycode + i / r->keysyms_per_keycode);
      std::free(r);
    }
    return code;
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace kytest
